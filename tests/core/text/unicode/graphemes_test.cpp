/*
 * Pins how Graphemes cuts text into clusters, and how count, take and sub work in clusters rather
 * than UTF-16 units. The split table fixes the application's own rules, including places where
 * they part from Unicode's extended clusters. A second test compares ordinary text with Qt's
 * boundary finder, and the remaining ones cover out-of-range bounds and sharing of unchanged text.
 */
#include "core/src/text/graphemes.h"

#include <gtest/gtest.h>

#include <QTextBoundaryFinder>

#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

// Converts one code point at a time, and those above U+FFFF become surrogate pairs. Samples can
// thus be written as code points where the literal characters would be hard to tell apart.
QString fromCodePoints(std::initializer_list<char32_t> codePoints) {
  QString text;
  for (char32_t c : codePoints)
    text.append(QString::fromUcs4(&c, 1));
  return text;
}

// Three emoji tied by two zero width joiners: five code points, eight UTF-16 units, one cluster.
const QString kFamily = fromCodePoints({0x1F468, 0x200D, 0x1F469, 0x200D, 0x1F467});
const QString kFlagCn = fromCodePoints({0x1F1E8, 0x1F1F3});
const QString kThumbsUpDark = fromCodePoints({0x1F44D, 0x1F3FF});

struct SplitCase {
  const char* name;
  QString text;
  QStringList clusters;
};

class GraphemeSplit : public testing::TestWithParam<SplitCase> {};

// Joining the clusters again must give the input, so a split may neither drop nor repeat a unit,
// even for an unpaired surrogate.
TEST_P(GraphemeSplit, SplitsByTheApplicationsRules) {
  const SplitCase& c = GetParam();
  EXPECT_EQ(Graphemes::split(c.text), c.clusters);
  EXPECT_EQ(Graphemes::count(c.text), c.clusters.size());
  EXPECT_EQ(Graphemes::split(c.text).join(QString()), c.text) << "clusters cover the text";
}

// Regional indicators pair from the left, so three give a flag and a single one. A control ends
// its cluster at once, which makes an accent after U+0085 start its own. A joiner binds whatever
// follows, even plain letters, except a control. Conjoining jamo and the Devanagari vowel sign
// stay separate here, although Unicode's extended clusters would attach them.
INSTANTIATE_TEST_SUITE_P(
    Rules, GraphemeSplit,
    testing::Values(
        SplitCase{"empty", "", {}}, SplitCase{"crLfIsOne", "a\r\nb", {"a", "\r\n", "b"}},
        SplitCase{"lfCrIsTwo", "\n\r", {"\n", "\r"}},
        SplitCase{"controlsStandAlone",
                  QString("a\tb") + QChar(0x85) + QChar(0x301),
                  {"a", "\t", "b", QString(QChar(0x85)), QString(QChar(0x301))}},
        SplitCase{"twoCombiningAccents",
                  fromCodePoints({'e', 0x301, 0x323, 'x'}),
                  {fromCodePoints({'e', 0x301, 0x323}), "x"}},
        SplitCase{"leadingMarkStartsACluster",
                  fromCodePoints({0x301, 'a'}),
                  {fromCodePoints({0x301}), "a"}},
        SplitCase{"familyEmojiWithJoiners", kFamily + "!", {kFamily, "!"}},
        SplitCase{"flagIsOne", kFlagCn + "x", {kFlagCn, "x"}},
        SplitCase{"threeRegionalIndicators",
                  kFlagCn + fromCodePoints({0x1F1FA}),
                  {kFlagCn, fromCodePoints({0x1F1FA})}},
        SplitCase{"skinToneJoins", kThumbsUpDark + "a", {kThumbsUpDark, "a"}},
        SplitCase{"variationSelectorJoins",
                  fromCodePoints({0x2764, 0xFE0F, 'a'}),
                  {fromCodePoints({0x2764, 0xFE0F}), "a"}},
        SplitCase{"joinerBindsAnyTwo",
                  fromCodePoints({'a', 0x200D, 'b', 'c'}),
                  {fromCodePoints({'a', 0x200D, 'b'}), "c"}},
        SplitCase{"joinerBeforeAControl",
                  fromCodePoints({'a', 0x200D, '\n'}),
                  {fromCodePoints({'a', 0x200D}), "\n"}},
        SplitCase{"joinerAtTheEnd", fromCodePoints({'a', 0x200D}), {fromCodePoints({'a', 0x200D})}},
        SplitCase{"hangulSyllables",
                  QString::fromUtf8("한국"),
                  {QString::fromUtf8("한"), QString::fromUtf8("국")}},
        SplitCase{"conjoiningJamoSeparate",
                  fromCodePoints({0x1100, 0x1161}),
                  {fromCodePoints({0x1100}), fromCodePoints({0x1161})}},
        SplitCase{"devanagariVowelSignSeparate",
                  fromCodePoints({0x0915, 0x093F}),
                  {fromCodePoints({0x0915}), fromCodePoints({0x093F})}},
        SplitCase{"chinese",
                  QString::fromUtf8("你好，世界"),
                  {QString::fromUtf8("你"), QString::fromUtf8("好"), QString::fromUtf8("，"),
                   QString::fromUtf8("世"), QString::fromUtf8("界")}},
        SplitCase{"unpairedSurrogateStandsAlone",
                  QString(QChar(0xD800)) + "a",
                  {QString(QChar(0xD800)), "a"}}),
    [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

// Where the rules and Unicode's extended clusters agree, QTextBoundaryFinder is the reference;
// the rules above list where they differ on purpose. (Flags stay out: Qt 6.4 splits a flag that
// follows an emoji sequence into its two regional indicators.)
TEST(Graphemes, AgreeWithQtBoundariesOnCommonText) {
  const QStringList samples{QString::fromUtf8("Café déjà vu"),
                            fromCodePoints({'e', 0x301, 0x323}) + kFamily,
                            kThumbsUpDark + QString::fromUtf8("中文，English.") + "\r\n",
                            fromCodePoints({0x05E9, 0x05C1, 0x05B8, 'x'})};
  for (const QString& sample : samples) {
    QStringList expected;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, sample);
    qsizetype from = 0;
    // The finder starts at position 0, so the first boundary it returns is the end of the first
    // cluster; -1 means the text is used up.
    for (qsizetype to = finder.toNextBoundary(); to != -1; to = finder.toNextBoundary()) {
      expected.append(sample.mid(from, to - from));
      from = to;
    }
    EXPECT_EQ(Graphemes::split(sample), expected) << sample.toStdString();
  }
}

// The bounds are cluster indexes with an exclusive end: 1 to 4 takes the second, third and fourth
// cluster.
struct TakeCase {
  const char* name;
  qsizetype start;
  qsizetype end;  // for take: start is n and end is ignored
  QString expected;
};

// The clusters are a, b, CR LF, the flag and the accented e, ten UTF-16 units in total. An index
// counted in units would therefore give different results from one counted in clusters.
const QString kSample = QString("ab\r\n") + kFlagCn + fromCodePoints({'e', 0x301});  // 5 clusters

// Taking 3 returns four UTF-16 units, as CR LF is one cluster. Counts of zero or less give empty
// text, and counts past the end give the whole text.
TEST(Graphemes, TakeCountsClusters) {
  EXPECT_EQ(Graphemes::take(kSample, 0), "");
  EXPECT_EQ(Graphemes::take(kSample, -3), "");
  EXPECT_EQ(Graphemes::take(kSample, 3), "ab\r\n");
  EXPECT_EQ(Graphemes::take(kSample, 4), QString("ab\r\n") + kFlagCn);
  EXPECT_EQ(Graphemes::take(kSample, 5), kSample);
  EXPECT_EQ(Graphemes::take(kSample, 99), kSample);
  EXPECT_EQ(Graphemes::take("", 2), "");
}

class GraphemeSub : public testing::TestWithParam<TakeCase> {};

TEST_P(GraphemeSub, ClampsItsBounds) {
  const TakeCase& c = GetParam();
  EXPECT_EQ(Graphemes::sub(kSample, c.start, c.end), c.expected);
}

// Bounds outside the text are pulled in: -2 to 1 becomes 0 to 1 and gives "a", and 3 to 50 ends at
// 5. A start at or behind the end gives empty text instead of swapping the two.
INSTANTIATE_TEST_SUITE_P(
    Bounds, GraphemeSub,
    testing::Values(TakeCase{"middle", 1, 4, QString("b\r\n") + kFlagCn},
                    TakeCase{"whole", 0, 5, kSample},
                    TakeCase{"endBeyond", 3, 50, kFlagCn + fromCodePoints({'e', 0x301})},
                    TakeCase{"startBelowZero", -2, 1, "a"}, TakeCase{"startAboveEnd", 4, 2, ""},
                    TakeCase{"startBeyond", 9, 12, ""}, TakeCase{"emptyRange", 2, 2, ""}),
    [](const testing::TestParamInfo<TakeCase>& info) { return std::string(info.param.name); });

// Equal text is not enough here. A range that covers the whole text must return the same
// implicitly shared buffer, and rebuilding it from clusters would fail this check.
TEST(Graphemes, UnchangedResultsShareTheText) {
  EXPECT_TRUE(Graphemes::take(kSample, 5).isSharedWith(kSample));
  EXPECT_TRUE(Graphemes::sub(kSample, 0, 5).isSharedWith(kSample));
}

}  // namespace
}  // namespace orvane
