/*
 * Formats a duration as clock text by splitting whole seconds into hours, minutes and seconds.
 */
#include "core/src/util/elapsed_label.h"

#include <algorithm>

namespace orvane {

namespace {

QString twoDigits(qint64 value) {
  return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

}  // namespace

QString elapsedClockLabel(Duration elapsed) {
  const qint64 seconds =
      std::max<qint64>(0, std::chrono::duration_cast<std::chrono::seconds>(elapsed).count());
  const qint64 hours = seconds / 3600;
  const qint64 minutes = (seconds % 3600) / 60;
  const qint64 rest = seconds % 60;
  // 3725 seconds split into 1, 2 and 5 and give "1:02:05"; 59 seconds give "00:59".
  if (hours == 0)
    return twoDigits(minutes) + u':' + twoDigits(rest);
  return QString::number(hours) + u':' + twoDigits(minutes) + u':' + twoDigits(rest);
}

}  // namespace orvane
