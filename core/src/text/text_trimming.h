#pragma once

#include <QString>
#include <QStringView>

namespace orvane {

// Removes from both ends every code point that occurs in `characters`. When nothing is
// removed the very same (shared) text comes back.
QString trimCharactersIn(const QString& text, QStringView characters);

// Trims the 25 code points of the Unicode White_Space property (tabs and line breaks, the
// no-break and ideographic spaces, U+2028/U+2029, ...); U+FEFF and other format characters
// stay. QString::trimmed is not the same set, so callers use this.
QString trimWhitespaceAndNewlines(const QString& text);

// True for one of those 25 code points.
bool isWhiteSpaceScalar(char32_t c);

}  // namespace orvane
