/*
 * Writes the whole second through formatRfc3339, then puts the fraction back in front of the final
 * Z.
 */
#include "core/src/capture/capture_time_format.h"

#include <chrono>

#include "core/src/api/rfc3339.h"

namespace orvane {

QString formatCaptureTime(Instant time) {
  using namespace std::chrono;
  // Flooring, unlike truncation, keeps the remainder non-negative for times before the epoch.
  const auto second = floor<seconds>(time);
  const qint64 micros = duration_cast<microseconds>(time - second).count();
  QString text = formatRfc3339(time);  // "...:ssZ", the fraction dropped
  text.chop(1);
  text += u'.';
  // 250000 µs gives ".250", 250001 gives ".250001".
  if (micros % 1000 == 0)
    text += QString::number(micros / 1000).rightJustified(3, u'0');
  else
    text += QString::number(micros).rightJustified(6, u'0');
  text += u'Z';
  return text;
}

}  // namespace orvane
