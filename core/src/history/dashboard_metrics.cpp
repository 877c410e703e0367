/*
 * Turns the stored sums into the rounded figures shown; the sums themselves stay unrounded.
 */
#include "core/src/history/dashboard_metrics.h"

#include <algorithm>
#include <cmath>

namespace orvane {

QString WeeklyVoiceInputMetrics::toString() const {
  return QStringLiteral("WeeklyVoiceInputMetrics(") + QString::number(thisWeek) +
         QStringLiteral(" this week, ") + QString::number(activeDays) +
         QStringLiteral(" active days)");
}

qint64 DashboardMetrics::averageWPM() const {
  // The fallback applies only while the field is none: a computed 0 stays 0 and gives a speed of
  // 0.
  const double s = wpmSeconds.value_or(seconds);
  if (!(s > 0))
    return 0;
  const double w = double(wpmWords.value_or(words));
  // 150 words in 90 seconds give 150 * 60 / 90 = 100.
  return qint64(std::round(w * 60.0 / s));
}

qint64 DashboardMetrics::totalDictationMinutes() const {
  return std::max<qint64>(0, qint64(std::round(seconds / 60.0)));
}

QString DashboardMetrics::toString() const {
  return QStringLiteral("DashboardMetrics(words: ") + QString::number(words) +
         QStringLiteral(", seconds: ") + QString::number(seconds) + u')';
}

}  // namespace orvane
