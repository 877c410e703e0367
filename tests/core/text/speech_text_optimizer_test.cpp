/*
 * Pins the cleanup of dictated, mainly Chinese text: fillers, spoken self-corrections and
 * mechanical repetitions are removed, and spacing and punctuation are tidied. One table drives the
 * single-speaker entry point from input to final output, so a row can exercise several steps at
 * once. The later tests look at the transcript form, the repetition step and its thresholds
 * separately. Protected terms are passed per call and shield their text from removal.
 */
#include <gtest/gtest.h>

#include "core/src/text/speech_text_optimizer.h"
#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

struct OptimizerCase {
  const char* name;
  QString input;
  QString expected;
  // Defaults to no protected terms, so rows name them only where protection is what they test.
  QStringList terms = {};
};

// Test names show the case, not its bytes.
void PrintTo(const OptimizerCase& testCase, std::ostream* out) {
  *out << testCase.name;
}

class SingleSpeakerCases : public testing::TestWithParam<OptimizerCase> {};

TEST_P(SingleSpeakerCases, CleansTheText) {
  const OptimizerCase& c = GetParam();
  EXPECT_EQ(SpeechTextOptimizer::optimizeSingleSpeakerText(c.input, c.terms), c.expected);
}

// Decodes explicitly from UTF-8, since the literals hold Chinese text that must not depend on a
// locale.
QString s(const char* utf8) {
  return QString::fromUtf8(utf8);
}

// A correction marker counts when it is a whole clause with something before it: in "明天三点，不对，四点开会"
// the first clause and the marker go, leaving "四点开会". In "版本2.0，应该是，3.0" the dot must not end a
// clause, or "版本2." would survive. A comma after a digit still ends one when no digit follows, so
// "第3,第3,然后" folds. Repeats depend on length: "好的" twice stays and three times folds, while the
// three-character "没问题" folds at two.
INSTANTIATE_TEST_SUITE_P(
    Table, SingleSpeakerCases,
    testing::Values(
        OptimizerCase{"empty", QString(), QString()},
        OptimizerCase{"only_fillers", s("嗯，呃，啊 那个"), QString()},
        OptimizerCase{"filler_takes_its_commas_along", s("今天天气很好，嗯，我们出去"),
                      s("今天天气很好我们出去")},
        // Self-corrections count only as a clause of their own.
        OptimizerCase{"correction_clause_drops_what_it_corrects", s("明天三点，不对，四点开会"),
                      s("四点开会")},
        OptimizerCase{"correction_keeps_earlier_sentences", s("好的。我要红色，不对不对，蓝色的。"),
                      s("好的。蓝色的。")},
        OptimizerCase{"repeated_marker", s("周二, 不是, 不是, 周三"), s("周三")},
        OptimizerCase{"negation_keeps_its_meaning", s("他不是老师"), s("他不是老师")},
        OptimizerCase{"marker_opening_a_clause_is_not_a_correction",
                      s("方案好，不是因为便宜，而是因为快"), s("方案好，不是因为便宜，而是因为快")},
        OptimizerCase{"marker_at_the_start_corrects_nothing", s("不对，你说得对"),
                      s("不对，你说得对")},
        OptimizerCase{"decimal_point_is_not_a_clause_end", s("版本2.0，应该是，3.0"), s("3.0")},
        // A "." or "," between digits belongs to the number: its parts never fold.
        OptimizerCase{"ip_address_in_chinese", s("服务器地址是192.168.1.1"),
                      s("服务器地址是 192.168.1.1")},
        OptimizerCase{"ip_address_in_english", s("ping 192.168.1.1"), s("ping 192.168.1.1")},
        OptimizerCase{"version_in_chinese", s("升级到v1.0.0"), s("升级到 v1.0.0")},
        OptimizerCase{"version_in_english", s("update to v1.0.0"), s("update to v1.0.0")},
        OptimizerCase{"decimal_alone", s("2.2"), s("2.2")},
        OptimizerCase{"decimal_after_a_chinese_clause", s("今天涨了，2.2"), s("今天涨了，2.2")},
        OptimizerCase{"thousands_in_chinese", s("收入达到1,000,000"), s("收入达到 1,000,000")},
        OptimizerCase{"thousands_in_english", s("raised 1,000,000"), s("raised 1,000,000")},
        OptimizerCase{"comma_after_a_number_still_ends_a_clause", s("第3,第3,然后"),
                      s("第 3,然后")},
        // Clauses fold only whole.
        OptimizerCase{"clause_repeated_inside_a_longer_clause_keeps_its_words",
                      s("我们明天开会，明天开会的地点在三楼"),
                      s("我们明天开会，明天开会的地点在三楼")},
        OptimizerCase{"whole_clause_repeated_after_a_comma_folds",
                      s("我们开会，我们开会，然后吃饭"), s("我们开会，然后吃饭")},
        // A repeated sentence goes with the separator between the copies; other sentence ends
        // and line breaks stay.
        OptimizerCase{"repeated_sentence_keeps_the_other_punctuation",
                      s("价格是100元。价格是100元。谢谢！\n再见"),
                      s("价格是 100 元。谢谢！\n再见")},
        OptimizerCase{"repeated_clause_before_a_sentence_end", s("价格100元，价格100元。谢谢"),
                      s("价格 100 元。谢谢")},
        OptimizerCase{"repeated_chinese_sentence_folds_as_a_run", s("今天很忙。今天很忙。明天见！"),
                      s("今天很忙。明天见！")},
        OptimizerCase{"two_character_unit_twice_stays", s("好的好的"), s("好的好的")},
        OptimizerCase{"two_character_unit_three_times_folds", s("好的好的好的"), s("好的")},
        OptimizerCase{"three_character_unit_twice_folds", s("没问题没问题"), s("没问题")},
        OptimizerCase{"latin_words_never_fold", s("hello hello hello"), s("hello hello hello")},
        OptimizerCase{"numbers_never_fold", s("123123123"), s("123123123")},
        OptimizerCase{"protected_term_said_twice_stays",
                      s("好好学习好好学习"),
                      s("好好学习好好学习"),
                      {s("好好学习")}},
        OptimizerCase{"unprotected_repetition_folds", s("好好学习好好学习"), s("好好学习")},
        OptimizerCase{"filler_inside_a_protected_term_stays",
                      s("我在用就是网"),
                      s("我在用就是网"),
                      {s("就是网")}},
        OptimizerCase{"spaces_between_han_and_latin", s("我用iPhone拍照，话题#旅行，发给@小王"),
                      s("我用 iPhone 拍照，话题 #旅行，发给 @小王")},
        OptimizerCase{"commas_fold_into_terminators", s("好的，，。真的吗，？"),
                      s("好的。真的吗？")},
        OptimizerCase{"spaces_collapse_and_ends_trim", s("  ，a   b\t\tc 。 "), s("a b c。")}),
    [](const testing::TestParamInfo<OptimizerCase>& info) { return std::string(info.param.name); });

TEST(SpeechTextOptimizerTest, MeetingLinesKeepTheirLabels) {
  // Cleanup works on each line's body: the label stays, with one space after it, and the filler
  // behind it goes. The blank line between speakers survives, CRLF becomes a plain newline, and
  // the last line is cleaned although it has no label.
  EXPECT_EQ(SpeechTextOptimizer::optimizeMultiSpeakerTranscript(
                s("Speaker 1:   嗯，我们开会\n\nSpeaker 2: 好的好的好的\r\n嗯，继续"), {}),
            s("Speaker 1: 我们开会\n\nSpeaker 2: 好的\n继续"));
}

TEST(SpeechTextOptimizerTest, CollapsingMechanicalRepetitionsProtectsTerms) {
  // A single repeated character is left alone, so "对对对" stays, while "好的" three times folds to
  // one.
  EXPECT_EQ(SpeechTextOptimizer::collapseMechanicalRepetitions(s("对对对，好的好的好的，好")),
            s("对对对，好的，好"));
  // The protected term covers the run as two copies of "哈哈哈", so nothing folds.
  EXPECT_EQ(SpeechTextOptimizer::collapseMechanicalRepetitions(s("哈哈哈哈哈哈"), {s("哈哈哈")}),
            s("哈哈哈哈哈哈"));
  // Without protection the six characters are read as "哈哈" three times, not "哈哈哈" twice, which
  // would leave three characters. The shorter unit wins.
  EXPECT_EQ(SpeechTextOptimizer::collapseMechanicalRepetitions(s("哈哈哈哈哈哈")), s("哈哈"));
}

TEST(SpeechTextOptimizerTest, RepetitionCandidatesAreChineseUnits) {
  EXPECT_TRUE(SpeechTextOptimizer::isMechanicalRepetitionCandidate(s("好的")));
  // A trailing comma does not disqualify a unit, but Latin letters or digits do, even mixed with
  // Chinese. "三点" is refused although it is all Chinese, so script alone is not enough.
  EXPECT_TRUE(SpeechTextOptimizer::isMechanicalRepetitionCandidate(s("好的，")));
  EXPECT_FALSE(SpeechTextOptimizer::isMechanicalRepetitionCandidate(s("ab")));
  EXPECT_FALSE(SpeechTextOptimizer::isMechanicalRepetitionCandidate(s("12")));
  EXPECT_FALSE(SpeechTextOptimizer::isMechanicalRepetitionCandidate(s("中a")));
  EXPECT_FALSE(SpeechTextOptimizer::isMechanicalRepetitionCandidate(s("三点")));
  // Shorter units need more evidence, as a two-character word said twice is often normal speech:
  // two characters need three copies, three characters need two.
  EXPECT_EQ(SpeechTextOptimizer::minimumFoldableOccurrences(2), 3);
  EXPECT_EQ(SpeechTextOptimizer::minimumFoldableOccurrences(3), 2);
}

}  // namespace
}  // namespace orvane
