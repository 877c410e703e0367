/*
 * Finds day and week starts by turning an instant into a local date, calculating on the date, and
 * going back to an instant only in startOf.
 */
#include "core/src/history/stats_calendar.h"

#include <QDateTime>

namespace orvane {

QDate StatsCalendar::localDate(Instant t) const {
  return toDateTime(t).toTimeZone(zone_).date();
}

// QDate::startOfDay gives the first existing moment when a zone skips midnight.
Instant StatsCalendar::startOf(QDate date) const {
  return instantFromDateTime(date.startOfDay(zone_));
}

Instant StatsCalendar::startOfDay(Instant t) const {
  return startOf(localDate(t));
}

Instant StatsCalendar::startOfWeek(Instant t) const {
  const QDate date = localDate(t);
  // dayOfWeek() is 1 for Monday to 7 for Sunday: a Wednesday moves back 2 days, a Monday 0.
  return startOf(date.addDays(1 - date.dayOfWeek()));
}

Instant StatsCalendar::addDays(Instant t, int days) const {
  return startOf(localDate(t).addDays(days));
}

}  // namespace orvane
