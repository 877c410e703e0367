#pragma once

#include <QDateTime>
#include <QtGlobal>
#include <chrono>

namespace orvane {

// The application's one representation of time.
//
// An Instant is a point on the UTC time line with microsecond resolution, counted from the
// Unix epoch (std::chrono::sys_time, so leap seconds are not counted). It carries no time zone:
// "converted to UTC" is a no-op, and local wall time is only a presentation, made at the edge
// with QDateTime/QTimeZone. Stored and wire times are read and written through the RFC 3339
// helpers (core/src/api/rfc3339.h); records hold Instants, never QDateTime, because QDateTime
// keeps only milliseconds.
//
// A Duration (an elapsed time, a latency, a timeout) is std::chrono::microseconds.
using Duration = std::chrono::microseconds;
using Instant = std::chrono::sys_time<Duration>;

constexpr Instant instantFromMicros(qint64 microsSinceEpoch) {
  return Instant{Duration{microsSinceEpoch}};
}
constexpr qint64 microsSinceEpoch(Instant instant) {
  return instant.time_since_epoch().count();
}

// Exact: a QDateTime holds whole milliseconds. An invalid QDateTime gives the epoch.
Instant instantFromDateTime(const QDateTime& dateTime);
// A UTC QDateTime; the microseconds below the millisecond are dropped (toward the past).
QDateTime toDateTime(Instant instant);

}  // namespace orvane
