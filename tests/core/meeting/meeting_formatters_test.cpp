// The summary layout and the to-do clean-up, as tables of cases.
#include <gtest/gtest.h>

#include "core/src/meeting/meeting_summary_formatter.h"
#include "core/src/meeting/meeting_todo_formatter.h"
#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

// A known heading with its colon gets a line of its own, and a semicolon before a numbered item
// turns into a line break. Runs of blank lines shrink to one, or to none after a colon. Longer
// headings must be matched first: "结论与行动项" ends in "行动项", which is a heading too and would
// otherwise split it.
TEST(MeetingFormattersTest, SummaryLayout) {
  const struct {
    const char* name;
    const char16_t* in;
    const char16_t* out;
  } cases[] = {
      {"heading starts a paragraph", u"会议概要：今天讨论了三件事",
       u"会议概要：\n今天讨论了三件事"},
      {"numbered items after semicolons", u"1. 甲；2. 乙", u"1. 甲\n2. 乙"},
      {"blank lines collapse and trail off", u"甲\n\n\n\n乙\n\n\n", u"甲\n\n乙"},
      {"the topics heading is not split", u"结论与行动项：x", u"结论与行动项：\nx"},
      {"the shorter heading on its own", u"行动项:x", u"行动项:\nx"},
      {"heading inside a line", u"前言关键要点：a", u"前言\n\n关键要点：\na"},
      {"English headings", u"Notes: none", u"Notes:\nnone"},
      {"numbered item markers get one space", u"要点：\n\n  1、  一\n2.二",
       u"要点：\n1、 一\n2. 二"},
      {"line ends are normalised", u"a\r\n\r\nb\rc", u"a\n\nb\nc"},
      {"a colon before blank lines keeps one", u"说明：\n\n\n内容", u"说明：\n内容"},
      {"horizontal space is trimmed per line", u"\u3000甲\u00a0\n\t乙 ", u"甲\n乙"},
      {"blank input", u" \n\r\n ", u""},
      {"other digits mark items too", u"甲;\u0663. 乙", u"甲\n\u0663. 乙"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(meeting_summary_formatter::formatted(QString::fromUtf16(c.in)),
              QString::fromUtf16(c.out))
        << c.name;
  }
  // Pins the size of the heading list, so adding or removing a heading means changing this number
  // as well.
  EXPECT_EQ(meeting_summary_formatter::headings().size(), 28);
}

// Only a prefix at the very start is removed: numbered speakers in any case, alone or joined by
// "/", "&" or "和", up to a colon of either width. "Speaker A" has no number and stays, as does a
// speaker named later in the text. A to-do left empty is dropped.
TEST(MeetingFormattersTest, TodosLoseTheirOwnerPrefixes) {
  const struct {
    const char16_t* in;
    const char16_t* out;  // null: dropped
  } cases[] = {
      {u"Speaker 1 / Speaker 2：整理文档", u"整理文档"},
      {u"speaker s3: 发邮件", u"发邮件"},
      {u"责任人未明确：", nullptr},
      {u"  Speaker 1和Speaker 2 : 订会议室 ", u"订会议室"},
      {u"SPEAKER 4 & speaker 5：测试", u"测试"},
      {u"Speaker A: 不是编号", u"Speaker A: 不是编号"},
      {u"联系 Speaker 1: 稍后", u"联系 Speaker 1: 稍后"},
      {u"   ", nullptr},
  };
  QStringList in;
  QStringList expected;
  for (const auto& c : cases) {
    in << QString::fromUtf16(c.in);
    // The cases go through in one call, so a dropped to-do must leave no empty entry and the
    // others must keep their order.
    if (c.out)
      expected << QString::fromUtf16(c.out);
  }
  EXPECT_EQ(meeting_todo_formatter::normalizedTodos(in), expected);
}

}  // namespace
}  // namespace orvane
