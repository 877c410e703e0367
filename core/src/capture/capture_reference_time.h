#pragma once

#include <QDateTime>
#include <QTimeZone>

#include "core/src/util/instant.h"

namespace orvane {

// The moment a quick capture was spoken, with the time zone its dates and times are read in.
// A UTC zone reads wall times in UTC; any other zone reads them as local time there.
struct CaptureReferenceTime {
  Instant instant;
  QTimeZone zone = QTimeZone::utc();

  bool isUtc() const { return zone.id() == QByteArrayLiteral("UTC"); }
  // The reference time as a date-time in its zone.
  QDateTime dateTime() const { return toDateTime(instant).toTimeZone(zone); }

  bool operator==(const CaptureReferenceTime&) const = default;
};

}  // namespace orvane
