#pragma once

#include <QStringView>

namespace orvane {

// Letters for the text rules: ASCII A-Z and a-z, the CJK ideograph blocks, and every other
// code point with the Unicode Alphabetic property.
bool isLetterScalar(char32_t c);

// Numbers for the text rules: ASCII 0-9, the Han numerals (一 二 三 ... 万 亿 ..., 81 code
// points), and every non-ASCII code point of general category N (Nd, Nl, No).
bool isNumberScalar(char32_t c);

// Non-empty and only ASCII letters and digits.
bool isAsciiAlphanumericCharacter(QStringView text);

// Non-empty and every code point of general category P.
bool isPunctuationCharacter(QStringView text);

}  // namespace orvane
