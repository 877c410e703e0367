#include "core/src/text/character_classes.h"

#include <unicode/uchar.h>

#include <QChar>
#include <algorithm>
#include <array>

#include "core/src/text/code_points.h"

namespace orvane {
namespace {

// Han characters used as numerals (daily, financial and variant forms). Sorted.
constexpr auto kHanNumerals = std::to_array<char32_t>({
    0x3405,  0x3483,  0x382A,  0x3B4D,  0x4E00,  0x4E03,  0x4E07,  0x4E09,  0x4E5D,
    0x4E8C,  0x4E94,  0x4E96,  0x4EBF,  0x4EC0,  0x4EDF,  0x4EE8,  0x4F0D,  0x4F70,
    0x5104,  0x5146,  0x5169,  0x516B,  0x516D,  0x5341,  0x5343,  0x5344,  0x5345,
    0x534C,  0x53C1,  0x53C2,  0x53C3,  0x53C4,  0x56DB,  0x58F1,  0x58F9,  0x5E7A,
    0x5EFE,  0x5EFF,  0x5F0C,  0x5F0D,  0x5F0E,  0x5F10,  0x62FE,  0x634C,  0x67D2,
    0x6F06,  0x7396,  0x767E,  0x8086,  0x842C,  0x8CAE,  0x8CB3,  0x8D30,  0x9621,
    0x9646,  0x964C,  0x9678,  0x96F6,  0xF96B,  0xF973,  0xF978,  0xF9B2,  0xF9D1,
    0xF9D3,  0xF9FD,  0x20001, 0x20064, 0x200E2, 0x20121, 0x2092A, 0x20983, 0x2098C,
    0x2099C, 0x20AEA, 0x20AFD, 0x20B19, 0x22390, 0x22998, 0x23B1B, 0x2626D, 0x2F890,
});
static_assert(kHanNumerals.size() == 81);
static_assert(std::is_sorted(kHanNumerals.begin(), kHanNumerals.end()));

bool isCjkIdeograph(char32_t c) {
  return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
         (c >= 0xF900 && c <= 0xFAFF);
}

bool isAsciiLetter(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isAsciiDigit(char32_t c) {
  return c >= '0' && c <= '9';
}

}  // namespace

// Qt has no Alphabetic property: its letter test is general category L only, which misses
// Nl and Other_Alphabetic (Devanagari vowel signs, circled letters, ...). ICU's property look-up
// covers it. Both are constant-time table reads, so no memo table is kept.
bool isLetterScalar(char32_t c) {
  if (c < 128)
    return isAsciiLetter(c);
  if (isCjkIdeograph(c))
    return true;
  return u_isUAlphabetic(static_cast<UChar32>(c)) != 0;
}

// General category N is QChar::isNumber (Nd, Nl, No); Qt suffices.
bool isNumberScalar(char32_t c) {
  if (c < 128)
    return isAsciiDigit(c);
  if (std::binary_search(kHanNumerals.begin(), kHanNumerals.end(), c))
    return true;
  return QChar::isNumber(c);
}

bool isAsciiAlphanumericCharacter(QStringView text) {
  if (text.isEmpty())
    return false;
  return std::all_of(text.begin(), text.end(), [](QChar unit) {
    return isAsciiLetter(unit.unicode()) || isAsciiDigit(unit.unicode());
  });
}

// General category P is QChar::isPunct (Pc, Pd, Ps, Pe, Pi, Pf, Po); Qt suffices.
bool isPunctuationCharacter(QStringView text) {
  if (text.isEmpty())
    return false;
  return code_points::all(text, [](char32_t c) { return QChar::isPunct(c); });
}

}  // namespace orvane
