/*
 * Pins the classification of single code points as letter or number, and of whole strings as ASCII
 * alphanumeric or punctuation. Letter and number are independent answers, so a code point can be
 * both, one or neither. The string checks reject empty text and text with a single character
 * outside the class.
 */
#include "core/src/text/character_classes.h"

#include <gtest/gtest.h>

#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

struct ScalarCase {
  char32_t codePoint;
  bool letter;
  bool number;
};

class CharacterClasses : public testing::TestWithParam<ScalarCase> {};

TEST_P(CharacterClasses, ClassifiesScalars) {
  const ScalarCase& c = GetParam();
  EXPECT_EQ(isLetterScalar(c.codePoint), c.letter)
      << std::hex << static_cast<std::uint32_t>(c.codePoint);
  EXPECT_EQ(isNumberScalar(c.codePoint), c.number)
      << std::hex << static_cast<std::uint32_t>(c.codePoint);
}

// Letter follows Unicode's Alphabetic property rather than the letter categories, so the circled A
// and a Devanagari vowel sign count while a combining accent does not. Han numerals are both: 三 is
// letter and number, 点 just a letter.
INSTANTIATE_TEST_SUITE_P(
    Table, CharacterClasses,
    testing::Values(ScalarCase{'A', true, false}, ScalarCase{'z', true, false},
                    ScalarCase{'1', false, true}, ScalarCase{'_', false, false},
                    ScalarCase{0x00B2, false, true},   // superscript two (No)
                    ScalarCase{0x00E9, true, false},   // é
                    ScalarCase{0x4E09, true, true},    // 三: ideograph and Han numeral
                    ScalarCase{0x4E07, true, true},    // 万
                    ScalarCase{0x70B9, true, false},   // 点
                    ScalarCase{0x20001, true, true},   // Han numeral of extension B (Alphabetic)
                    ScalarCase{0x0663, false, true},   // Arabic-Indic three (Nd)
                    ScalarCase{0x2167, true, true},    // Roman numeral eight (Nl, Alphabetic)
                    ScalarCase{0x093F, true, false},   // Devanagari vowel sign (Other_Alphabetic)
                    ScalarCase{0x24B6, true, false},   // circled A (Other_Alphabetic)
                    ScalarCase{0x0301, false, false},  // combining accent
                    ScalarCase{0x3002, false, false},  // 。
                    ScalarCase{0x1F600, false, false}));

TEST(CharacterClasses, AsciiAlphanumericText) {
  EXPECT_FALSE(isAsciiAlphanumericCharacter(u""));
  EXPECT_TRUE(isAsciiAlphanumericCharacter(u"a"));
  EXPECT_TRUE(isAsciiAlphanumericCharacter(u"Z9"));
  EXPECT_FALSE(isAsciiAlphanumericCharacter(u"a-"));
  EXPECT_FALSE(isAsciiAlphanumericCharacter(u"é"));
  EXPECT_FALSE(isAsciiAlphanumericCharacter(u"１"));  // full-width digit
}

TEST(CharacterClasses, PunctuationText) {
  EXPECT_FALSE(isPunctuationCharacter(u""));
  EXPECT_TRUE(isPunctuationCharacter(u"，"));
  EXPECT_TRUE(isPunctuationCharacter(u"。！"));
  EXPECT_TRUE(isPunctuationCharacter(u"-_"));
  EXPECT_FALSE(isPunctuationCharacter(u"+"));  // Sm
  EXPECT_FALSE(isPunctuationCharacter(u"$"));  // Sc
  EXPECT_FALSE(isPunctuationCharacter(u".a"));
  // This mark lies above U+FFFF and takes two UTF-16 units, so a check unit by unit would see
  // surrogates instead of punctuation.
  EXPECT_TRUE(isPunctuationCharacter(QString::fromUcs4(U"\U0001E95E", 1)));  // Adlam mark (Po)
}

}  // namespace
}  // namespace orvane
