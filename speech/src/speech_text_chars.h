#pragma once

#include <QString>

namespace orvane {

// Character classes shared by the hot-word encoder and the clean-up of recognised text.

// CJK unified ideographs: the main block, extension A and the compatibility block.
constexpr bool isCjkIdeograph(char32_t c) {
  return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
         (c >= 0xF900 && c <= 0xFAFF);
}

// The Unicode White_Space characters.
constexpr bool isUnicodeWhiteSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Removes White_Space characters and U+FEFF from both ends.
QString trimUnicodeWhiteSpace(const QString& text);

}  // namespace orvane
