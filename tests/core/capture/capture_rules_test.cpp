// The local phrase rules of quick capture, as tables of utterances read at a fixed reference
// time (Wednesday 2025-03-05 09:00 in Shanghai).

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "core/src/capture/capture_rules.h"
#include "tests/core/capture/capture_test_times.h"
#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;
using test::referenceAt;
using test::wall;

// The odd 20 seconds are there so that a result cut to the minute differs from plain addition;
// from 09:00:00 both would agree.
const CaptureReferenceTime kReference = referenceAt(QStringLiteral("2025-03-05 09:00:20"));

struct ExplicitCase {
  const char* transcript;
  std::optional<CaptureDecision> expected;
};

// localTime is read in Shanghai, the zone of kReference, so these values only suit utterances
// resolved against a Shanghai reference.
CaptureDecision reminderAt(const char* content, const char* localTime) {
  return CaptureDecision(QString::fromUtf8(content), capture_kind::reminder, std::nullopt,
                         std::nullopt, wall(QString::fromUtf8(localTime)));
}
// The due date is text such as "2025-12-31" rather than an instant, because a task may name a day
// without an hour. Leaving it out expects a task with no date at all.
CaptureDecision task(const char* content, std::optional<QString> dueDate = std::nullopt) {
  return CaptureDecision(QString::fromUtf8(content), capture_kind::task, std::nullopt, dueDate);
}
CaptureDecision note(const char* content) {
  return CaptureDecision(QString::fromUtf8(content), capture_kind::record);
}

// A day named in the utterance is kept even when it has passed: from Wednesday 5 March, 本周一 gives
// Monday the 3rd, while a bare 周一 gives the 10th and 下周三 the 12th. A bare hour rolls forward
// instead, so 8:30, already gone at 09:00, lands on the 6th.
TEST(CaptureRulesTest, ExplicitCommandsGiveTheirDecision) {
  // The word before the hour decides the half of the day: 中午1点 becomes 13:00 but 中午11点 stays
  // 11:00, and 凌晨12点 is 00:00 of the following day. In a task a vague 下周 stays in the content and
  // sets no due date; the same words in a reminder are refused in the next test.
  const std::vector<ExplicitCase> cases = {
      {"提醒我明天下午3点开会", reminderAt("开会", "2025-03-06 15:00")},
      {"设置一个明天早上7点的闹钟", reminderAt("闹钟", "2025-03-06 07:00")},
      // Ten minutes after 09:00:20, cut to the whole minute.
      {"记一下 提醒我10分钟后喝水", reminderAt("喝水", "2025-03-05 09:10")},
      {"提醒我两小时后开会", reminderAt("开会", "2025-03-05 11:00")},
      {"提醒我十五分钟后喝水", reminderAt("喝水", "2025-03-05 09:15")},
      {"帮我记一下买牛奶", note("买牛奶")},
      {"save a note the wifi code is 1234", note("the wifi code is 1234")},
      {"我要买牛奶", task("我要买牛奶")},
      {"添加待办下周开会", task("下周开会")},
      {"添加待办12月31日交报告", task("交报告", QStringLiteral("2025-12-31"))},
      {"add a task buy milk tomorrow", task("buy milk", QStringLiteral("2025-03-06"))},
      {"提醒我今天早上7点开会", reminderAt("开会", "2025-03-05 07:00")},  // in the past
      {"提醒我7点开会", reminderAt("开会", "2025-03-06 07:00")},          // next day
      {"提醒我8:30开会", reminderAt("开会", "2025-03-06 08:30")},
      {"提醒我凌晨12点开会", reminderAt("开会", "2025-03-06 00:00")},
      {"提醒我中午1点吃饭", reminderAt("吃饭", "2025-03-05 13:00")},
      {"提醒我中午11点吃饭", reminderAt("吃饭", "2025-03-05 11:00")},
      {"提醒我晚上8点半吃饭", reminderAt("吃饭", "2025-03-05 20:30")},
      {"提醒我明晚8点吃饭", reminderAt("吃饭", "2025-03-06 20:00")},
      {"提醒我下周三上午10点开会", reminderAt("开会", "2025-03-12 10:00")},
      {"提醒我周一上午10点开会", reminderAt("开会", "2025-03-10 10:00")},
      {"提醒我本周一上午10点开会", reminderAt("开会", "2025-03-03 10:00")},
      {"提醒我2025年4月1日上午10点交报告", reminderAt("交报告", "2025-04-01 10:00")},
      {"remind me in 5 minutes to call Tom", reminderAt("to call Tom", "2025-03-05 09:05")},
      {"Remind me in 5 Minutes to call Tom", reminderAt("to call Tom", "2025-03-05 09:05")},
  };
  for (const ExplicitCase& c : cases) {
    SCOPED_TRACE(c.transcript);
    // Comparing the optional as a whole checks kind, content and times together, and lets a
    // missing decision fail here like a wrong one.
    EXPECT_EQ(capture_rules::explicitCapture(QString::fromUtf8(c.transcript), kReference),
              c.expected);
  }
}

// A refusal is an empty optional, not a decision of kind noAction. The kind of command matters:
// 12月31日 without an hour is enough for a task above but not for a reminder here.
TEST(CaptureRulesTest, UnclearOrUnreadableCommandsGiveNoDecision) {
  // The large counts fail at different sizes: 99999999999 exceeds 32 bits, 999999999 hours fits in
  // 32 bits but lies over 100,000 years ahead, and the 30-digit number exceeds 64 bits.
  const char* const transcripts[] = {
      "提醒我下周开会",                   // vague
      "提醒我今天早上7点",                // nothing left to remind of
      "提醒我明天3点和5点",               // two times
      "提醒我昨天开会",                   // out of range
      "提醒我明天上午9点开会并且打电话",  // a conjunction
      "添加待办买3个苹果",                // a digit left without a time
      "提醒我12月31日交报告",             // a reminder needs a time
      "添加待办2月30日交报告",            // no such day
      "提醒我25点开会",                   // no such hour
      "提醒我10分钟后和明天开会",         // relative with a date
      "怎么设置提醒我的闹钟？",           // a question
      "今天天气怎么样",                   // no command
      "remind me in 0 minutes to stretch",
      // Absurd counts: no match rather than an overflow or an impossible time.
      "提醒我99999999999分钟后喝水",
      "提醒我999999999小时后喝水",
      "remind me in 123456789012345678901234567890 seconds to stretch",
  };
  for (const char* transcript : transcripts) {
    SCOPED_TRACE(transcript);
    EXPECT_EQ(capture_rules::explicitCapture(QString::fromUtf8(transcript), kReference),
              std::nullopt);
  }
}

TEST(CaptureRulesTest, WallTimesThatDoNotExistOrRepeatGiveNoDecision) {
  // A zone with daylight saving is needed here, as the Shanghai reference has no skipped or
  // repeated hour to offer.
  const QTimeZone newYork(QByteArrayLiteral("America/New_York"));
  // 2025-03-09 02:30 does not exist (clocks go from 2:00 to 3:00).
  const CaptureReferenceTime spring = referenceAt(QStringLiteral("2025-03-08 20:00"), newYork);
  // The reference is the evening of 8 March, so 明天 is the day of the change and 2点半 falls inside
  // the skipped hour.
  EXPECT_EQ(capture_rules::explicitCapture(QStringLiteral("提醒我明天凌晨2点半开会"), spring),
            std::nullopt);
  // 03:00 is the first wall time after the gap, so the refusal must end exactly there and not
  // cover the whole night.
  EXPECT_EQ(capture_rules::explicitCapture(QStringLiteral("提醒我明天凌晨3点开会"), spring),
            CaptureDecision(QStringLiteral("开会"), capture_kind::reminder, std::nullopt,
                            std::nullopt, wall(QStringLiteral("2025-03-09 03:00"), newYork)));
  // 2025-11-02 01:30 happens twice.
  const CaptureReferenceTime autumn = referenceAt(QStringLiteral("2025-11-01 20:00"), newYork);
  // 01:30 names two instants an hour apart, and picking either could remind the user at the wrong
  // one.
  EXPECT_EQ(capture_rules::explicitCapture(QStringLiteral("提醒我明天凌晨1点半开会"), autumn),
            std::nullopt);
  // In UTC the wall time is UTC.
  const CaptureReferenceTime utc{wall(QStringLiteral("2025-03-05 09:00")), QTimeZone::utc()};
  // The reference instant is 09:00 in Shanghai, which is 01:00 UTC on the same 5 March. 明天 is
  // therefore still the 6th, and 3点 has to be read in the reference's zone, not in Shanghai's.
  EXPECT_EQ(
      capture_rules::explicitCapture(QStringLiteral("提醒我明天下午3点开会"), utc)->remindAt(),
      wall(QStringLiteral("2025-03-06 15:00"), QTimeZone::utc()));
}

// The intent is the kind the words suggest; the constraint is what the command demands of a
// decision. They can differ: 记一下 我要买牛奶 suggests a task, yet its command only demands that
// something is captured.
TEST(CaptureRulesTest, IntentAndConstraintOfUtterances) {
  struct Case {
    const char* transcript;
    // Empty when the utterance is no capture. A command counts only near the start: 请帮我 before it
    // is accepted, the 18 characters of the long prefix are not.
    std::optional<QString> intent;
    // Empty also for a plain commitment such as 我需要打电话给妈妈, which has an intent but no command.
    std::optional<QString> constraint;
  };
  // Not one of the kinds used in this table: it stands for a command that leaves the kind open.
  const QString capture = QStringLiteral("capture");
  const Case cases[] = {
      {"提醒我开会", capture_kind::reminder, capture_kind::reminder},
      {"请帮我提醒我开会", capture_kind::reminder, capture_kind::reminder},
      {"帮我加个待办 买菜", capture_kind::task, capture_kind::task},
      {"Add task buy milk", capture_kind::task, capture_kind::task},
      {"记一下 买牛奶", capture_kind::record, capture},
      {"记一下 我要买牛奶", capture_kind::task, capture},
      {"save memo: parking on level 3", capture_kind::record, capture},
      {"设置一个明天早上7点的闹钟", capture_kind::reminder, capture_kind::reminder},
      {"我需要打电话给妈妈", capture_kind::task, std::nullopt},
      {"I need to call mom", capture_kind::task, std::nullopt},
      {"你能不能提醒我开会", std::nullopt, std::nullopt},  // a question before
      {"不要提醒我开会", std::nullopt, std::nullopt},      // a refusal before
      {"这是一段很长很长的前缀文字超过十个字提醒我开会", std::nullopt, std::nullopt},
      {"今天天气怎么样", std::nullopt, std::nullopt},
      {"what is the capital of France", std::nullopt, std::nullopt},
      {"我要怎么做", std::nullopt, std::nullopt},  // a commitment inside a question
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.transcript);
    const QString transcript = QString::fromUtf8(c.transcript);
    EXPECT_EQ(capture_rules::captureIntent(transcript), c.intent);
    EXPECT_EQ(capture_rules::captureConstraint(transcript), c.constraint);
  }
}

TEST(CaptureRulesTest, AllowsOnlyDecisionsThatFitTheTranscript) {
  // The time is not compared with the transcript: this same reminder is also allowed for 10分钟后喝水,
  // whose time and content differ. What decides is the kind, a present time and content that is
  // not blank.
  const Instant at = wall(QStringLiteral("2025-03-06 15:00"));
  const CaptureDecision reminder(QStringLiteral("开会"), capture_kind::reminder, std::nullopt,
                                 std::nullopt, at);
  // Has the right kind for a reminder command, so its refusal can only come from the missing time.
  const CaptureDecision reminderWithoutTime(QStringLiteral("开会"), capture_kind::reminder);
  struct Case {
    CaptureDecision decision;
    const char* transcript;
    bool allowed;
  };
  const Case cases[] = {
      {note("买牛奶"), "记一下买牛奶", true},
      {task("买牛奶"), "记一下买牛奶", true},          // "capture" fixes no kind
      {task("开会"), "提醒我明天下午3点开会", false},  // the command fixes reminder
      {reminder, "提醒我明天下午3点开会", true},
      {reminder, "记一下 提醒我10分钟后喝水", true},
      {reminderWithoutTime, "提醒我明天下午3点开会", false},
      {reminder, "记一下买牛奶", false},  // no reminder was asked for
      {reminder, "明天下午开会", false},
      {task("买牛奶"), "我要买牛奶", true},
      {note("  "), "记一下买牛奶", false},
      {CaptureDecision(QStringLiteral("x"), capture_kind::noAction), "记一下买牛奶", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.transcript);
    EXPECT_EQ(capture_rules::captureAllows(c.decision, QString::fromUtf8(c.transcript)), c.allowed);
  }
}

// Only a note is changed, and only when the transcript holds a commitment such as 我要; the content
// is carried over as it was.
TEST(CaptureRulesTest, ACommitmentTurnsTheServicesNoteIntoATask) {
  const CaptureDecision dated(QStringLiteral("买牛奶"), capture_kind::record);
  EXPECT_EQ(capture_rules::correctCaptureAction(dated, QStringLiteral("我要买牛奶")),
            task("买牛奶"));
  // Without a commitment the decision must come back equal to the one passed in.
  EXPECT_EQ(capture_rules::correctCaptureAction(dated, QStringLiteral("记一下买牛奶")), dated);
  // A decision that is already a task passes through, so applying the correction again changes
  // nothing.
  EXPECT_EQ(capture_rules::correctCaptureAction(task("买牛奶"), QStringLiteral("我要买牛奶")),
            task("买牛奶"));
}

}  // namespace
}  // namespace orvane
