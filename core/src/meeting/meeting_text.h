#pragma once

#include <QString>

namespace orvane::meeting_text {

// `text` without white space and line breaks at either end (every Unicode space separator, tab,
// LF, VT, FF, CR, U+0085, U+2028 and U+2029).
QString trimmed(const QString& text);

// The first `count` user-perceived characters (grapheme clusters) of `text`.
QString firstGraphemes(const QString& text, qsizetype count);

}  // namespace orvane::meeting_text
