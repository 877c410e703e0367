/*
 * Converts between Instant and QDateTime.
 */
#include "core/src/util/instant.h"

namespace orvane {

Instant instantFromDateTime(const QDateTime& dateTime) {
  if (!dateTime.isValid())
    return Instant{};
  return Instant{std::chrono::milliseconds{dateTime.toMSecsSinceEpoch()}};
}

QDateTime toDateTime(Instant instant) {
  // Floor, unlike a truncating cast, also rounds down before the epoch: -1 microsecond becomes -1
  // millisecond, not 0.
  const auto ms = std::chrono::floor<std::chrono::milliseconds>(instant);
  return QDateTime::fromMSecsSinceEpoch(ms.time_since_epoch().count(), Qt::UTC);
}

}  // namespace orvane
