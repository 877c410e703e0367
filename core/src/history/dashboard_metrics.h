#pragma once

#include <QString>
#include <optional>

namespace orvane {

// This week's dictation activity.
struct WeeklyVoiceInputMetrics {
  int thisWeek = 0;    // dictations created in the current week
  int activeDays = 0;  // 0-7: days of the current week with at least one dictation

  bool operator==(const WeeklyVoiceInputMetrics&) const = default;

  // "WeeklyVoiceInputMetrics(<n> this week, <n> active days)".
  QString toString() const;
};

// The home page's totals. Before any history is loaded the speed fields are none; a computed
// value always sets them (possibly 0).
struct DashboardMetrics {
  qint64 words = 0;                  // every record's words
  double seconds = 0;                // every record's recorded duration
  std::optional<qint64> wpmWords;    // words of the records that have a duration too
  std::optional<double> wpmSeconds;  // their seconds
  WeeklyVoiceInputMetrics weekly;

  bool operator==(const DashboardMetrics&) const = default;

  // Words per minute over the records that count for the speed, to the nearest integer; 0
  // without seconds.
  qint64 averageWPM() const;
  // The total duration in minutes, to the nearest integer.
  qint64 totalDictationMinutes() const;

  // "DashboardMetrics(words: <n>, seconds: <s>)".
  QString toString() const;
};

}  // namespace orvane
