/*
 * Checks the text of the diagnostics report: how a duration becomes a clock label, which history
 * record supplies the minutes error, and where lines stand in the built report. It calls
 * DiagnosticsSummary directly, and no state passes from one test to the next. The last test fills
 * only a few report fields, so the other lines it reads show their fallback texts.
 */
#include <gtest/gtest.h>

#include "core/src/orchestration/diagnostics_summary.h"
#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;

TEST(DiagnosticsSummaryTest, DurationLabels) {
  // Hours appear from 3600 s on, and fractions are cut, not rounded, so 1999 ms gives 00:01. 10000
  // s is 2 h (7200), 46 min (2760) and 40 s. A negative duration shows as zero, which differs from
  // having none.
  const std::pair<std::optional<Duration>, const char*> cases[] = {
      {59s, "00:59"},    {3599s, "59:59"}, {3600s, "1:00:00"},      {10000s, "2:46:40"},
      {1999ms, "00:01"}, {-5s, "00:00"},   {std::nullopt, "uiOff"},
  };
  for (const auto& [duration, label] : cases)
    EXPECT_EQ(DiagnosticsSummary::durationLabel(duration), QString::fromUtf8(label)) << label;
}

TEST(DiagnosticsSummaryTest, FirstMinutesErrorIsTheNewestFailedOneWithText) {
  HistoryRecord ok;
  HistoryRecord failedBlank;
  failedBlank.meetingMinutesStatus = MeetingMinutesStatus::failed;
  HistoryRecord failed = failedBlank;
  failed.meetingMinutesError = QStringLiteral("meetingMinutesInterruptedMessage");
  HistoryRecord older = failed;
  older.meetingMinutesError = QStringLiteral("older");
  // The records share their default creation time, so only their place in the list, newest first,
  // can decide.
  EXPECT_EQ(DiagnosticsSummary::firstMeetingMinutesError({ok, failedBlank, failed, older}),
            QStringLiteral("meetingMinutesInterruptedMessage"));
  EXPECT_EQ(DiagnosticsSummary::firstMeetingMinutesError({ok}), QStringLiteral("none"));
}

TEST(DiagnosticsSummaryTest, SummaryLinesInOrder) {
  DiagnosticsReportData report;
  // A value of only spaces counts as absent and shows as unknown in the Build line.
  report.build = BuildInfo::of(QStringLiteral("1.4.0"), QStringLiteral("  "));
  report.recorderState = QStringLiteral("idle");
  report.recordingElapsed = 75s;
  report.recentVoiceInputRuns = {QStringLiteral("run A")};
  report.historyCount = 3;
  const QStringList lines = DiagnosticsSummary::build(report).split(u'\n');
  ASSERT_EQ(lines.size(),
            31);  // 29 lines, the one run, and the empty rest after the last line feed
  EXPECT_EQ(lines[0], QStringLiteral("Orvane Diagnostics"));
  EXPECT_EQ(lines[1], QStringLiteral("Build: 1.4.0 (unknown) unknown"));
  EXPECT_EQ(lines[3], QStringLiteral("Active recording elapsed: 01:15"));
  EXPECT_EQ(lines[8], QStringLiteral("Microphone: unknown"));
  EXPECT_EQ(lines[22], QStringLiteral("Meeting max duration: uiOff"));
  EXPECT_EQ(lines[24], QStringLiteral("Recent voice input runs:"));
  EXPECT_EQ(lines[25], QStringLiteral("run A"));
  // The one run at 25 puts this heading at 26. An empty list still takes a line, none.
  EXPECT_EQ(lines[26], QStringLiteral("Recent meeting stream fallbacks:"));
  EXPECT_EQ(lines[27], QStringLiteral("none"));
  EXPECT_EQ(lines[28], QStringLiteral("Last error: none"));
  EXPECT_EQ(lines.back(), QString());
}

}  // namespace
}  // namespace orvane
