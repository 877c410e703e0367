#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "core/src/history/dashboard_metrics.h"
#include "core/src/history/history_record.h"
#include "core/src/history/stats_calendar.h"
#include "core/src/history/stats_localization.h"
#include "core/src/util/instant.h"

namespace orvane {

// Figures and short texts of the history for the home page, the history list and the record
// cards. Pure functions of their inputs; calendar figures use the calendar passed (the
// machine's local zone by default).
class LumethStats {
 public:
  // Words as a reader counts them: each CJK ideograph, kana or Hangul syllable is a word of
  // its own; elsewhere a run of letters and digits (with combining marks) is one word.
  // "don't" counts 2, "你好world" 3, "3.14" 2.
  static qint64 wordCount(const QString& text);

  // The stored duration when above 0; else the largest finite segment end above 0; else 0.
  static double durationSeconds(const HistoryRecord& record);
  // "m:ss" below an hour, "h:mm:ss" from one hour; none below one second.
  static std::optional<QString> durationLabel(const HistoryRecord& record);

  // A running or failed meeting's status text; else the current edit when not empty; else
  // the polished, cleaned or raw text, the first that is not empty.
  static QString bestText(const HistoryRecord& record, const StatsLocalization& localization);
  static qint64 totalWordCount(const QList<HistoryRecord>& records,
                               const StatsLocalization& localization);

  // Words and seconds over all records (a meeting's words only once it is transcribed), the
  // speed over the records that have both, and this week's dictations.
  static DashboardMetrics dashboardMetrics(const QList<HistoryRecord>& records, Instant now,
                                           const StatsCalendar& calendar = StatsCalendar());
  // The same with each record's words from `wordsOf`, which must give dashboardWords.
  static DashboardMetrics dashboardMetrics(
      const QList<HistoryRecord>& records, Instant now, const StatsCalendar& calendar,
      const std::function<qint64(const HistoryRecord&)>& wordsOf);
  // The words a record adds to the dashboard: those of its display text for a dictation or a
  // transcribed meeting, none for any other meeting.
  static qint64 dashboardWords(const HistoryRecord& record);
  static WeeklyVoiceInputMetrics weeklyVoiceInputMetrics(
      const QList<HistoryRecord>& records, Instant now,
      const StatsCalendar& calendar = StatsCalendar());

  // A record's one-line preview, white space collapsed.
  static QString summarySnippet(const HistoryRecord& record, const StatsLocalization& localization);
  // Runs of white space (line breaks included) as one space, none at either end.
  static QString collapseWhitespace(const QString& text);
};

}  // namespace orvane
