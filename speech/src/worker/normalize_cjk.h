#pragma once

#include <QString>

namespace orvane {

// Removes the spaces that the speech library puts between Chinese characters and before
// closing punctuation, keeping those between words of other scripts:
// a space is dropped when the next non-space character is ASCII closing punctuation, or when
// both its neighbours are CJK ideographs or CJK punctuation.
QString normalizeCjk(const QString& text);

// normalizeCjk, then White_Space and U+FEFF trimmed from both ends.
QString normalizeCjkTrimmed(const QString& text);

}  // namespace orvane
