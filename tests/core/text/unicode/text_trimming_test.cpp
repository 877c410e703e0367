/*
 * Checks two functions that trim the ends of a text, one taking white space off and one taking off
 * the characters a caller names. A table of inputs and expected results runs through one
 * parameterized test for the white space function. The other tests count the white space set over
 * the whole code point range, trim with characters that need two UTF-16 units, and check that a
 * text with nothing to remove still shares its data with the input.
 */
#include "core/src/text/text_trimming.h"

#include <gtest/gtest.h>

#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

struct TrimCase {
  // Becomes the last part of the generated test name, so GoogleTest needs it unique in the table
  // and made of letters, digits or underscores.
  const char* name;
  QString text;
  QString expected;
};

class WhitespaceTrim : public testing::TestWithParam<TrimCase> {};

TEST_P(WhitespaceTrim, RemovesExactlyTheWhiteSpaceProperty) {
  EXPECT_EQ(trimWhitespaceAndNewlines(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WhitespaceTrim,
    testing::Values(
        TrimCase{"empty", "", ""}, TrimCase{"onlySpace", " \t\r\n", ""},
        TrimCase{"asciiEnds", "\t a b \n", "a b"},
        TrimCase{"ideographicSpace",
                 QString(QChar(0x3000)) + QString::fromUtf8("你好") + QChar(0x3000),
                 QString::fromUtf8("你好")},
        TrimCase{"noBreakSpaces", QString(QChar(0x00A0)) + "x" + QChar(0x202F) + QChar(0x2007),
                 "x"},
        TrimCase{"lineAndParagraphSeparators",
                 QString(QChar(0x2028)) + "x" + QChar(0x2029) + QChar(0x85), "x"},
        TrimCase{"byteOrderMarkStays", QString(QChar(0xFEFF)) + "x ", QString(QChar(0xFEFF)) + "x"},
        TrimCase{"zeroWidthSpaceStays", QString(QChar(0x200B)) + "x", QString(QChar(0x200B)) + "x"},
        TrimCase{"innerSpaceStays", QString::fromUtf8(" a\u3000b "),
                 QString::fromUtf8("a\u3000b")}),
    [](const testing::TestParamInfo<TrimCase>& info) { return std::string(info.param.name); });

TEST(TextTrimming, WhiteSpaceSetIsTheTwentyFiveCodePoints) {
  int count = 0;
  // Surrogate values are in this range too and must not count. The total alone would miss one code
  // point swapped for another, so single members and one near miss are checked by value below.
  for (char32_t c = 0; c <= 0x10FFFF; ++c)
    count += isWhiteSpaceScalar(c) ? 1 : 0;
  EXPECT_EQ(count, 25);
  EXPECT_TRUE(isWhiteSpaceScalar(0x1680));
  EXPECT_TRUE(isWhiteSpaceScalar(0x205F));
  EXPECT_FALSE(isWhiteSpaceScalar(0x180E));
}

TEST(TextTrimming, TrimsByCodePointsOfTheSet) {
  // Outside the basic plane, so the QString holds two units, which must be matched together as one
  // character.
  const QString star = QString::fromUcs4(U"\U0001F31F", 1);
  EXPECT_EQ(trimCharactersIn(star + "-x-" + star, QString("-") + star), "x");
  // Every character is in the set, so trimming from both ends has to stop at an empty text.
  EXPECT_EQ(trimCharactersIn("xx", QStringLiteral("x")), "");
  EXPECT_EQ(trimCharactersIn(QString::fromUtf8("。。好。"), QString::fromUtf8("。")),
            QString::fromUtf8("好"));
  // A surrogate half in the set does not cut a pair apart.
  EXPECT_EQ(trimCharactersIn(star, QString(star.at(0))), star);
}

TEST(TextTrimming, NothingRemovedGivesTheSameText) {
  const QString text = QString::fromLatin1("unchanged");  // heap data: sharing shows
  EXPECT_TRUE(trimWhitespaceAndNewlines(text).isSharedWith(text));
  EXPECT_TRUE(trimCharactersIn(text, QStringLiteral("#")).isSharedWith(text));
  EXPECT_TRUE(trimCharactersIn(QString(), QStringLiteral("#")).isEmpty());
}

}  // namespace
}  // namespace orvane
