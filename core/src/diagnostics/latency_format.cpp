/*
 * Turns optional seconds into millisecond text; the token form builds on the plain form and checks
 * for its "-", so a missing value gets no unit.
 */
#include "core/src/diagnostics/latency_format.h"

#include <cmath>

namespace orvane {

QString formatMillis(std::optional<double> seconds) {
  if (!seconds || !std::isfinite(*seconds))
    return QStringLiteral("-");
  return QString::number(std::llround(*seconds * 1000.0));
}

QString formatMillisToken(std::optional<double> seconds) {
  const QString millis = formatMillis(seconds);
  return millis == QStringLiteral("-") ? millis : millis + QStringLiteral("ms");
}

}  // namespace orvane
