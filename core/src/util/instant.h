#pragma once

#include <QDateTime>
#include <QTimeZone>
#include <chrono>
#include <cstdint>

namespace orvane {

// A point in time, in microseconds since the Unix epoch (UTC). The one time type of the
// application logic: wire and file times keep microseconds, which QDateTime cannot.
using Instant = std::chrono::sys_time<std::chrono::microseconds>;

inline Instant instantFromMicros(std::int64_t micros) {
  return Instant(std::chrono::microseconds(micros));
}

inline std::int64_t instantMicros(Instant instant) {
  return instant.time_since_epoch().count();
}

// Milliseconds precision: QDateTime cannot hold more.
inline QDateTime toQDateTimeUtc(Instant instant) {
  return QDateTime::fromMSecsSinceEpoch(
      std::chrono::floor<std::chrono::milliseconds>(instant).time_since_epoch().count(),
      QTimeZone::utc());
}

inline Instant instantFromQDateTime(const QDateTime& time) {
  return Instant(std::chrono::milliseconds(time.toMSecsSinceEpoch()));
}

}  // namespace orvane
