#pragma once

#include <QTimeZone>

#include "core/src/util/instant.h"

namespace orvane {

// Calendar arithmetic in one time zone (the machine's own by default): days begin at local
// midnight and weeks on Monday; adding days moves by calendar dates, so a day across a
// daylight-saving change is still one day.
class StatsCalendar {
 public:
  explicit StatsCalendar(QTimeZone zone = QTimeZone::systemTimeZone()) : zone_(std::move(zone)) {}

  // The start of t's local date.
  Instant startOfDay(Instant t) const;
  // The start of the Monday of t's local week.
  Instant startOfWeek(Instant t) const;
  // The start of the local date `days` after t's.
  Instant addDays(Instant t, int days) const;
  // t's local date.
  QDate localDate(Instant t) const;

 private:
  Instant startOf(QDate date) const;

  QTimeZone zone_;
};

}  // namespace orvane
