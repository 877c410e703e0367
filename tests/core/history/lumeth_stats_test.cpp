// Word counts, durations, the dashboard and the preview texts.

#include <gtest/gtest.h>

#include <QDateTime>
#include <cmath>

#include "core/src/history/lumeth_stats.h"
#include "tests/core/history/history_test_records.h"
#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;

// A named zone keeps the expected weeks independent of the machine's own zone, and has a change to
// summer time to test against.
const QTimeZone kBerlin(QByteArrayLiteral("Europe/Berlin"));

// Takes a Berlin wall-clock time; the zone supplies the offset for that date. Midnight on 31 March
// 2024 is 23:00 UTC the day before, midnight on 1 April is 22:00 UTC.
Instant berlinTime(int year, int month, int day, int hour, int minute) {
  return instantFromDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute), kBerlin));
}

// Works on its own copy, so one record can serve several cases with different durations.
HistoryRecord withDuration(HistoryRecord record, double seconds) {
  record.audioDurationSeconds = seconds;
  return record;
}

TEST(LumethStats, CountsWordsAsAReaderDoes) {
  const struct {
    // Han, kana and Hangul characters count one each, so "カタカナ and ひらがな" is 4 + 1 + 4. Elsewhere a
    // run of letters or digits is one word, and an apostrophe or a decimal point splits it. A
    // combining mark neither splits a word nor adds one, and an ideograph outside the 16-bit range
    // counts once, not once per surrogate.
    const char* text;
    qint64 words;
  } cases[] = {
      {"", 0},
      {"  ", 0},
      {"hello world", 2},
      {"don't", 2},
      {"3.14", 2},
      {"你好world", 3},
      {"안녕하세요", 5},
      {"カタカナ and ひらがな", 9},
      {"e\u0301", 1},
      {"a\u0301b c", 2},
      {"\u0301a", 1},
      {"naïve café", 2},
      {"\U00020000\U00020001x", 3},
      {"Ⅻ apples", 2},
      {"— !? ", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LumethStats::wordCount(QString::fromUtf8(c.text)), c.words) << c.text;
}

TEST(LumethStats, MeasuresAndLabelsDurations) {
  const double nan = std::nan("");
  HistoryRecord meeting = test::meeting();
  // Of these ends only 5.5 can serve as a length: the infinite and the negative one must not win.
  // They matter only when the recorded duration is unusable, as with NaN below; a recorded 7 is
  // taken as it is.
  meeting.segments = {SpeakerSegment{.endTime = std::numeric_limits<double>::infinity()},
                      SpeakerSegment{.endTime = 5.5}, SpeakerSegment{.endTime = -3}};
  const struct {
    HistoryRecord record;
    double seconds;
    // Labels drop the fraction instead of rounding, so 59.99 gives "0:59". Below one second there
    // is no label, and hours appear from 3600 on: 3725 is 1 h, 2 min and 5 s.
    std::optional<QString> label;
  } cases[] = {
      {withDuration(test::dictation(), 0.9), 0.9, std::nullopt},
      {withDuration(test::dictation(), 59.99), 59.99, QStringLiteral("0:59")},
      {withDuration(test::dictation(), 75), 75, QStringLiteral("1:15")},
      {withDuration(test::dictation(), 3600), 3600, QStringLiteral("1:00:00")},
      {withDuration(test::dictation(), 3725), 3725, QStringLiteral("1:02:05")},
      {withDuration(test::dictation(), 0), 0, std::nullopt},
      {withDuration(meeting, nan), 5.5, QStringLiteral("0:05")},
      {withDuration(meeting, 7), 7, QStringLiteral("0:07")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LumethStats::durationSeconds(c.record), c.seconds) << c.record.audioDurationSeconds;
    EXPECT_EQ(LumethStats::durationLabel(c.record), c.label) << c.record.audioDurationSeconds;
  }
}

TEST(LumethStats, ComputesSpeedAndMinutes) {
  // Both figures are rounded to the nearest whole: 150 words in 59.6 s is 151.007 a minute, while
  // 89 s is 1 minute and 90 s is 2. Zero seconds give speed 0 instead of a division. An unset
  // wpmSeconds triggers the fallback; one set to 0.0 does not, hence 0 in the last case.
  const struct {
    DashboardMetrics metrics;
    qint64 wpm;
    qint64 minutes;
  } cases[] = {
      {{.words = 150, .seconds = 59.6, .wpmWords = 150, .wpmSeconds = 59.6}, 151, 1},
      {{.words = 150, .seconds = 0, .wpmWords = 150, .wpmSeconds = 0}, 0, 0},
      // Before any history is loaded the speed falls back to all words and seconds.
      {{.words = 100, .seconds = 89}, 67, 1},
      {{.words = 100, .seconds = 90, .wpmWords = 0, .wpmSeconds = 0.0}, 0, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.metrics.averageWPM(), c.wpm) << c.metrics.toString().toStdString();
    EXPECT_EQ(c.metrics.totalDictationMinutes(), c.minutes) << c.metrics.toString().toStdString();
  }
  EXPECT_EQ((DashboardMetrics{.words = 3, .seconds = 1.5}).toString(),
            QStringLiteral("DashboardMetrics(words: 3, seconds: 1.5)"));
}

TEST(LumethStats, SumsTheDashboard) {
  // While it is transcribed again, a meeting adds its 60 seconds to the total but no words, and
  // stays out of the speed.
  HistoryRecord running = withDuration(test::meeting(), 60);
  running.meetingTranscriptionStatus = MeetingTranscriptionStatus::transcribing;
  HistoryRecord transcribed = test::meeting();  // 大家好，hello。: 4 words
  // With no recorded duration, the segment's end supplies the 5 seconds.
  transcribed.segments = {SpeakerSegment{.endTime = 5}};
  const QList<HistoryRecord> records = {
      withDuration(test::dictation(), 2),  // Hello world.: 2 words
      running,
      test::dictation(),  // words without a duration: not in the speed
      transcribed,
  };
  const DashboardMetrics metrics =
      LumethStats::dashboardMetrics(records, test::kJune10, StatsCalendar(kBerlin));
  // Words are 2 + 0 + 2 + 4 and seconds 2 + 60 + 0 + 5. The speed uses only records having both, 6
  // words in 7 seconds, which is 51.4 a minute. The week counts the two dictations, made on one
  // day, and neither meeting.
  EXPECT_EQ(metrics.words, 8);
  EXPECT_EQ(metrics.seconds, 67);
  EXPECT_EQ(metrics.wpmWords, 6);
  EXPECT_EQ(metrics.wpmSeconds, 7);
  EXPECT_EQ(metrics.averageWPM(), 51);
  EXPECT_EQ(metrics.weekly, (WeeklyVoiceInputMetrics{2, 1}));

  // One record has seconds without words, the other words without seconds. The speed's seconds
  // must come back as 0.0 and not unset, or averageWPM would fall back to 2 words in 60 seconds
  // and answer 2.
  const DashboardMetrics noSpeed =
      LumethStats::dashboardMetrics({running, test::dictation()}, test::kJune10);
  EXPECT_EQ(noSpeed.wpmWords, 0);
  EXPECT_EQ(noSpeed.wpmSeconds, 0.0);
  EXPECT_EQ(noSpeed.averageWPM(), 0);
}

TEST(LumethStats, CountsThisWeeksDictationsOnTheLocalCalendar) {
  // The week of Monday 25 March 2024 in Berlin, which moves to summer time on Sunday 31.
  const Instant wednesday = berlinTime(2024, 3, 27, 12, 0);
  // The default mode makes a dictation; a multi-speaker record is a meeting, which the weekly
  // count leaves out.
  const auto at = [](Instant createdAt, RecordingMode mode = RecordingMode::singleSpeaker) {
    HistoryRecord record = test::dictation();
    record.createdAt = createdAt;
    record.mode = mode;
    return record;
  };
  const QList<HistoryRecord> records = {
      at(berlinTime(2024, 3, 24, 23, 59)),  // the Sunday before
      at(berlinTime(2024, 3, 25, 0, 0)),    // Monday 00:00: day 0
      at(berlinTime(2024, 3, 27, 9, 0)),    // two on Wednesday: one active day
      at(berlinTime(2024, 3, 27, 18, 30)),
      at(berlinTime(2024, 3, 26, 10, 0), RecordingMode::multiSpeaker),  // a meeting
      at(berlinTime(2024, 3, 31, 23, 59)),                              // Sunday 23:59, summer time
      at(berlinTime(2024, 4, 1, 0, 0)),  // Monday 00:00 of the next week
  };
  const StatsCalendar berlin(kBerlin);
  // Four dictations on Monday, Wednesday and Sunday. Sunday's counts although it lies after the
  // given moment: the whole week is taken, not the part already past. A week of 7 * 24 hours would
  // end at 01:00 on 1 April and wrongly take in that day's record too.
  EXPECT_EQ(LumethStats::weeklyVoiceInputMetrics(records, wednesday, berlin),
            (WeeklyVoiceInputMetrics{4, 3}));
  EXPECT_EQ(LumethStats::weeklyVoiceInputMetrics(records, berlinTime(2024, 3, 31, 23, 59), berlin),
            (WeeklyVoiceInputMetrics{4, 3}));
  // The week's end is exclusive: at Monday 00:00 the new week begins, and only the record of that
  // very minute is in it.
  EXPECT_EQ(LumethStats::weeklyVoiceInputMetrics(records, berlinTime(2024, 4, 1, 0, 0), berlin),
            (WeeklyVoiceInputMetrics{1, 1}));
  EXPECT_EQ((WeeklyVoiceInputMetrics{4, 3}).toString(),
            QStringLiteral("WeeklyVoiceInputMetrics(4 this week, 3 active days)"));
}

TEST(LumethStats, DoesCalendarArithmeticByLocalDates) {
  const StatsCalendar berlin(kBerlin);
  const Instant sunday = berlinTime(2024, 3, 31, 12, 0);
  EXPECT_EQ(berlin.startOfDay(sunday), berlinTime(2024, 3, 31, 0, 0));
  EXPECT_EQ(berlin.startOfWeek(sunday), berlinTime(2024, 3, 25, 0, 0));
  // Monday at midnight is the start of its own week, not of the one before.
  EXPECT_EQ(berlin.startOfWeek(berlinTime(2024, 3, 25, 0, 0)), berlinTime(2024, 3, 25, 0, 0));
  // Across the change to summer time a day is 23 hours long.
  EXPECT_EQ(berlin.addDays(sunday, 1), berlinTime(2024, 4, 1, 0, 0));
  EXPECT_EQ(berlin.addDays(sunday, 1) - berlin.startOfDay(sunday), 23h);
  // The week containing the change is an hour short, so adding days must step through dates, not
  // multiples of 24 hours.
  EXPECT_EQ(berlin.addDays(berlinTime(2024, 3, 25, 0, 0), 7) - berlinTime(2024, 3, 25, 0, 0),
            7 * 24h - 1h);
}

TEST(LumethStats, PicksTheBestTextAndThePreviewLine) {
  // Answers with the keys themselves, so the expected texts below do not depend on a translation.
  const KeyStatsLocalization keys;
  HistoryRecord running = test::meeting();
  running.meetingTranscriptionStatus = MeetingTranscriptionStatus::transcribing;
  HistoryRecord failedQuietly = test::meeting();
  failedQuietly.meetingTranscriptionStatus = MeetingTranscriptionStatus::failed;
  HistoryRecord failedLoudly = failedQuietly;
  failedLoudly.meetingTranscriptionError = QStringLiteral(" upload\n failed ");
  HistoryRecord summarised = test::meeting();
  summarised.meetingTitle = QStringLiteral("Weekly sync");
  // The preview passes over the heading and the line repeating the meeting's title, then takes the
  // first line left, without its "1. " and with the double space collapsed.
  summarised.summary = QStringLiteral("会议背景\n  Weekly sync\n1. Budget  review\n- Later");
  HistoryRecord headingsOnly = test::meeting();
  // With nothing but headings no line is left to pick, so the whole summary is shown on one line.
  headingsOnly.summary = QStringLiteral("会议背景\n参会人员：\n");
  HistoryRecord polishedMeeting = test::meeting();
  polishedMeeting.optimizedText = QStringLiteral("Polished");
  HistoryRecord edited = test::dictation();
  edited.edits = {ContentEditRevision{.revision = 1, .text = QStringLiteral("Edited\n\ntext")}};
  HistoryRecord emptyEdit = test::dictation();
  // An edit with empty text does not hide the dictation: the base text is shown.
  emptyEdit.edits = {ContentEditRevision{.revision = 1, .text = QString()}};

  const struct {
    HistoryRecord record;
    QString best;
    QString snippet;
  } cases[] = {
      {running, QStringLiteral("uiMeetingTranscriptionIsRunning"),
       QStringLiteral("uiTranscribingInBackground")},
      {failedQuietly, QString(), QStringLiteral("uiTranscriptionFailed")},
      {failedLoudly, QStringLiteral(" upload\n failed "), QStringLiteral("upload failed")},
      {summarised, QStringLiteral("大家好，hello。"), QStringLiteral("Budget review")},
      {headingsOnly, QStringLiteral("大家好，hello。"), QStringLiteral("会议背景 参会人员：")},
      {polishedMeeting, QStringLiteral("Polished"), QStringLiteral("Polished")},
      {edited, QStringLiteral("Edited\n\ntext"), QStringLiteral("Edited text")},
      {emptyEdit, QStringLiteral("Hello world."), QStringLiteral("Hello world.")},
  };
  // The best text keeps its line breaks and outer spaces; only the snippet is collapsed to one
  // line.
  for (const auto& c : cases) {
    EXPECT_EQ(LumethStats::bestText(c.record, keys), c.best) << c.record.toString().toStdString();
    EXPECT_EQ(LumethStats::summarySnippet(c.record, keys), c.snippet)
        << c.record.toString().toStdString();
  }
  // The summary is not counted, only the transcript's 4 words. The running meeting adds 1 here,
  // because its placeholder key is counted as text, unlike in the dashboard.
  EXPECT_EQ(LumethStats::totalWordCount({summarised, edited, running}, keys), 4 + 2 + 1);
  // The ideographic space U+3000 collapses like any other, and both ends are trimmed.
  EXPECT_EQ(LumethStats::collapseWhitespace(QStringLiteral("\t a \n\n b\u3000c ")),
            QStringLiteral("a b c"));
}

}  // namespace
}  // namespace orvane
