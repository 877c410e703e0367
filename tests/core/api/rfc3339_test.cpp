#include "core/src/api/rfc3339.h"
#include "core/src/api/date_format_exception.h"

#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace orvane {
namespace {

using namespace std::chrono;

Instant utc(int y, unsigned mo, unsigned d, int h, int mi, int s, int micros = 0) {
  return sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s} +
         microseconds{micros};
}

TEST(FormatRfc3339, WritesUtcWithWholeSecondsAndZ) {
  const struct {
    Instant time;
    const char* text;
  } cases[] = {
      {utc(2025, 1, 4, 19, 4, 5), "2025-01-04T19:04:05Z"},
      {utc(2025, 1, 4, 19, 4, 5, 999999), "2025-01-04T19:04:05Z"},  // dropped, not rounded
      {utc(1969, 12, 31, 23, 59, 59, 500000), "1969-12-31T23:59:59Z"},
      {utc(987, 6, 5, 4, 3, 2), "0987-06-05T04:03:02Z"},
      {Instant{}, "1970-01-01T00:00:00Z"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(formatRfc3339(c.time), c.text);
}

TEST(FormatRfc3339, ConvertsAZonedTimeToUtc) {
  // 5 January 2025, 03:04:05.999 at UTC+8.
  const QDateTime zoned(QDate(2025, 1, 5), QTime(3, 4, 5, 999), QTimeZone(8 * 3600));
  EXPECT_EQ(formatRfc3339(instantFromDateTime(zoned)), "2025-01-04T19:04:05Z");
}

TEST(ParseRfc3339, AcceptsTheServiceForms) {
  const struct {
    const char* text;
    Instant time;
  } cases[] = {
      {"2025-01-04T19:04:05Z", utc(2025, 1, 4, 19, 4, 5)},
      {"2025-01-04t19:04:05z", utc(2025, 1, 4, 19, 4, 5)},
      {"2025-01-04 19:04:05Z", utc(2025, 1, 4, 19, 4, 5)},
      {"2024-01-01T08:00:00+08:00", utc(2024, 1, 1, 0, 0, 0)},
      {"2024-01-01T08:00:00+0800", utc(2024, 1, 1, 0, 0, 0)},
      {"2023-12-31T20:30:00-03:30", utc(2024, 1, 1, 0, 0, 0)},
      {"2025-03-01T08:15:30.5Z", utc(2025, 3, 1, 8, 15, 30, 500000)},
      {"2025-03-01T08:15:30.123456789Z", utc(2025, 3, 1, 8, 15, 30, 123456)},
      {"2024-02-29T12:00:00Z", utc(2024, 2, 29, 12, 0, 0)},
      // A leap second, the last second of a UTC day, reads as :59 of that day.
      {"2016-12-31T23:59:60Z", utc(2016, 12, 31, 23, 59, 59)},
      {"2024-01-31T23:59:60Z", utc(2024, 1, 31, 23, 59, 59)},
      {"1990-12-31T15:59:60-08:00", utc(1990, 12, 31, 23, 59, 59)},
      {"2024-01-01T23:59:00+23:59", utc(2024, 1, 1, 0, 0, 0)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(microsSinceEpoch(parseRfc3339(c.text)), microsSinceEpoch(c.time)) << c.text;
}

TEST(ParseRfc3339, RefusesAnythingElseWithTheTextInTheMessage) {
  const char* refused[] = {
      "2025-01-04T19:04:05",        // no zone
      "25-01-04T19:04:05Z",         // two-digit year
      "2025-1-04T19:04:05Z",        // one-digit month
      "2025-01-04X19:04:05Z",       // separator
      "2025-01-04T19:04:05.Z",      // empty fraction
      "2025-01-04T19:04:05+8:00",   // one-digit offset hour
      "2025-01-04T19:04:05+08:0",   // one-digit offset minute
      "2025-01-04T19:04:05Z ",      // trailing text
      "2023-02-29T12:00:00Z",       // not a leap year
      "2024-04-31T12:00:00Z",       // 31 April
      "2024-13-01T12:00:00Z",       // month 13
      "2024-01-01T24:00:00Z",       // hour 24
      "2024-06-30T12:00:60Z",       // 60 seconds outside the last minute of a UTC day
      "2024-06-30T12:59:60Z",       // nor at the end of another hour
      "2024-06-30T23:59:60+08:00",  // 23:59 local, but 15:59 in UTC
      "2024-06-30T12:00:00+99:99",  // offset hour and minute out of range
      "2024-06-30T12:00:00+24:00",  // offset of a whole day
      "2024-06-30T12:00:00-00:60",  // offset minute 60
      "２０２５-01-04T19:04:05Z",   // full-width digits
      "",
  };
  for (const char* text : refused) {
    try {
      parseRfc3339(QString::fromUtf8(text));
      ADD_FAILURE() << "accepted " << text;
    } catch (const DateFormatException& e) {
      EXPECT_EQ(e.message(), QStringLiteral("非法时间格式 ") + QString::fromUtf8(text));
      EXPECT_EQ(e.toString(), e.message());
    }
  }
}

TEST(Rfc3339Fraction, RefuseModeTurnsAwayFractions) {
  EXPECT_FALSE(tryParseRfc3339(u"2024-02-29T12:00:00.5Z", Rfc3339Fraction::refuse));
  EXPECT_TRUE(tryParseRfc3339(u"2024-02-29T12:00:00Z", Rfc3339Fraction::refuse));
}

TEST(Instant, ConvertsToAndFromQDateTimeAtMillisecondPrecision) {
  const Instant time = utc(2025, 3, 1, 8, 15, 30, 123456);
  const QDateTime dateTime = toDateTime(time);
  EXPECT_EQ(dateTime.timeSpec(), Qt::UTC);
  EXPECT_EQ(dateTime.time(), QTime(8, 15, 30, 123));
  EXPECT_EQ(microsSinceEpoch(instantFromDateTime(dateTime)), microsSinceEpoch(time) - 456);
  // Before the epoch the sub-millisecond part is dropped toward the past, too.
  EXPECT_EQ(toDateTime(instantFromMicros(-1)).toMSecsSinceEpoch(), -1);
}

}  // namespace
}  // namespace orvane
