/*
 * Derives counts, durations and one-line texts from history records without keeping state between
 * calls. The dashboard sums take each record's words through a function argument and its seconds
 * from durationSeconds, and add the weekly figures from a separate pass. bestText and
 * summarySnippet look at the transcription status first, so a running or failed transcription
 * hides whatever text the record also holds.
 */
#include "core/src/history/lumeth_stats.h"

#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "core/src/history/meeting_minutes_template_ids.h"
#include "core/src/history/summary_lines.h"

namespace orvane {

namespace {

// wordCount asks this before isWordCharacter, which accepts these letters too and would join a
// whole sentence into one word.
bool isCjkWord(char32_t c) {
  return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) ||
         (c >= 0x20000 && c <= 0x2A6DF) || (c >= 0x3040 && c <= 0x309F) ||
         (c >= 0x30A0 && c <= 0x30FF) || (c >= 0xAC00 && c <= 0xD7A3);
}

bool isWordCharacter(char32_t c) {
  if (c <= 127)
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
  return QChar::isLetterOrNumber(c);
}

// A dictation has these statuses only when its recognition failed and was kept (a stored
// dictation of an older document always reads as completed).
bool isTranscribing(const HistoryRecord& record) {
  return record.meetingTranscriptionStatus == MeetingTranscriptionStatus::transcribing;
}

bool isFailedTranscription(const HistoryRecord& record) {
  return record.meetingTranscriptionStatus == MeetingTranscriptionStatus::failed;
}

// The first summary line that says something: not a heading of the general template, not a
// label ending in a colon, not the title again.
std::optional<QString> firstMeaningfulSummaryLine(const HistoryRecord& record) {
  const QString title = record.displayTitle().trimmed();
  for (const QString& rawLine : splitSummaryLines(record.summary)) {
    const QString line = stripListDecoration(rawLine);
    if (line.isEmpty() || isGeneralMinutesHeading(line) || endsWithColon(line) || line == title)
      continue;
    return line;
  }
  // summarySnippet then falls back to the whole summary.
  return std::nullopt;
}

}  // namespace

qint64 LumethStats::wordCount(const QString& text) {
  qint64 count = 0;
  bool inWord = false;
  // Code points rather than UTF-16 units, so that ideographs from U+20000 up, which take two
  // units, are seen whole.
  for (const char32_t c : text.toUcs4()) {
    if (isCjkWord(c)) {
      ++count;
      // Ends any run, so "你好world" counts 你, 好 and then a new run for world: 3.
      inWord = false;
    } else if (isWordCharacter(c)) {
      if (!inWord)
        ++count;
      inWord = true;
    } else if (!(inWord && c >= 0x300 && QChar::isMark(c))) {
      // A combining mark inside a run does not get here: "e" followed by U+0301 stays in the word,
      // while an apostrophe or a point ends it.
      inWord = false;
    }
  }
  return count;
}

double LumethStats::durationSeconds(const HistoryRecord& record) {
  if (std::isfinite(record.audioDurationSeconds) && record.audioDurationSeconds > 0)
    return record.audioDurationSeconds;
  double longest = 0;
  // The whole list is looked at, since nothing here requires the segments to be ordered by end
  // time; NaN and infinite ends are passed over.
  for (const SpeakerSegment& segment : record.segments) {
    if (std::isfinite(segment.endTime) && segment.endTime > longest)
      longest = segment.endTime;
  }
  return longest;
}

std::optional<QString> LumethStats::durationLabel(const HistoryRecord& record) {
  // The cap keeps the conversion to qint64 in range for huge durations. Fractions are dropped, so
  // 59.9 shows as 0:59 and 0.9 gives no label.
  const qint64 s = qint64(std::min(durationSeconds(record), 1e15));
  if (s < 1)
    return std::nullopt;
  const auto twoDigits = [](qint64 n) { return QString::number(n).rightJustified(2, u'0'); };
  if (s < 3600)
    return QString::number(s / 60) + u':' + twoDigits(s % 60);
  return QString::number(s / 3600) + u':' + twoDigits(s / 60 % 60) + u':' + twoDigits(s % 60);
}

QString LumethStats::bestText(const HistoryRecord& record, const StatsLocalization& localization) {
  if (isTranscribing(record))
    return record.isMeeting() ? localization.meetingTranscriptionIsRunning()
                              : localization.transcribingInBackground();
  // The error is returned even when it is empty; summarySnippet puts a general text in its place.
  if (isFailedTranscription(record))
    return record.meetingTranscriptionError;
  if (const auto edit = record.currentEdit(); edit && !edit->text.isEmpty())
    return edit->text;
  if (!record.optimizedText.isEmpty())
    return record.optimizedText;
  if (!record.cleanedTranscript.isEmpty())
    return record.cleanedTranscript;
  return record.rawTranscript;
}

qint64 LumethStats::totalWordCount(const QList<HistoryRecord>& records,
                                   const StatsLocalization& localization) {
  qint64 total = 0;
  for (const HistoryRecord& record : records)
    total += wordCount(bestText(record, localization));
  return total;
}

qint64 LumethStats::dashboardWords(const HistoryRecord& record) {
  const bool counts = !record.isMeeting() ||
                      record.meetingTranscriptionStatus == MeetingTranscriptionStatus::completed;
  return counts ? wordCount(record.displayText()) : 0;
}

DashboardMetrics LumethStats::dashboardMetrics(const QList<HistoryRecord>& records, Instant now,
                                               const StatsCalendar& calendar) {
  return dashboardMetrics(records, now, calendar, &LumethStats::dashboardWords);
}

DashboardMetrics LumethStats::dashboardMetrics(
    const QList<HistoryRecord>& records, Instant now, const StatsCalendar& calendar,
    const std::function<qint64(const HistoryRecord&)>& wordsOf) {
  // Both speed sums start at 0 because the loop adds to them through a dereference; left unset
  // they would hold nothing to add to.
  DashboardMetrics metrics{.wpmWords = 0, .wpmSeconds = 0.0};
  for (const HistoryRecord& record : records) {
    const qint64 words = wordsOf(record);
    const double seconds = durationSeconds(record);
    // A record of 120 words without a duration adds to the word total but not to the speed, which
    // it would inflate.
    if (seconds > 0 && words > 0) {
      *metrics.wpmWords += words;
      *metrics.wpmSeconds += seconds;
    }
    metrics.words += words;
    metrics.seconds += seconds;
  }
  metrics.weekly = weeklyVoiceInputMetrics(records, now, calendar);
  return metrics;
}

WeeklyVoiceInputMetrics LumethStats::weeklyVoiceInputMetrics(const QList<HistoryRecord>& records,
                                                             Instant now,
                                                             const StatsCalendar& calendar) {
  const Instant weekStart = calendar.startOfWeek(now);
  // The end is exclusive: a dictation at exactly this instant belongs to the next week.
  const Instant weekEnd = calendar.addDays(weekStart, 7);
  const qint64 firstDay = calendar.localDate(weekStart).toJulianDay();
  WeeklyVoiceInputMetrics weekly;
  QSet<qint64> days;
  for (const HistoryRecord& record : records) {
    if (record.isMeeting() || record.createdAt < weekStart || record.createdAt >= weekEnd)
      continue;
    ++weekly.thisWeek;
    // Days since the start of the week, 0 to 6. Three dictations on one day count three in
    // thisWeek and one in activeDays.
    const qint64 day = calendar.localDate(record.createdAt).toJulianDay() - firstDay;
    if (day >= 0 && day <= 6)
      days.insert(day);
  }
  weekly.activeDays = int(days.size());
  return weekly;
}

QString LumethStats::summarySnippet(const HistoryRecord& record,
                                    const StatsLocalization& localization) {
  QString text;
  if (isTranscribing(record)) {
    text = localization.transcribingInBackground();
  } else if (isFailedTranscription(record)) {
    text = record.meetingTranscriptionError.isEmpty() ? localization.transcriptionFailed()
                                                      : record.meetingTranscriptionError;
  } else if (record.isMeeting() && !record.summary.isEmpty()) {
    text = firstMeaningfulSummaryLine(record).value_or(record.summary);
  } else {
    text = bestText(record, localization);
  }
  // Errors, edits and transcripts may span several lines; the preview must not.
  return collapseWhitespace(text);
}

QString LumethStats::collapseWhitespace(const QString& text) {
  return text.simplified();
}

}  // namespace orvane
