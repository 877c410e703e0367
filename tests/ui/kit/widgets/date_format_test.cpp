// The date and time patterns in English and Chinese.
#include <gtest/gtest.h>
#include <ctime>

#include "tests/support/qt_printers.h"
#include "tests/support/ui/ui_fixtures.h"
#include "ui/kit/widgets/date_format.h"

namespace orvane {
namespace {

TEST(DateFormatTest, PatternsInBothLanguages) {
  // The expected times depend on the process's time zone, so the old value is kept here and put
  // back at the end.
  const QByteArray old = qgetenv("TZ");
  // The sign in this notation is reversed: UTC-2 lies two hours east of UTC, which turns 15:07
  // into 17:07.
  qputenv("TZ", "UTC-2");
  tzset();
  // Friday 2025-03-14, 15:07 UTC: 17:07 two hours ahead.
  const Instant at = test::fixtures::referenceTime();
  const struct {
    DatePattern pattern;
    QString en;
    QString zh;
  } cases[] = {
      {DatePattern::jm, "5:07 PM", "17:07"},
      {DatePattern::Hm, "17:07", "17:07"},
      {DatePattern::MMMd, "Mar 14", "3月14日"},
      {DatePattern::yMMMd, "Mar 14, 2025", "2025年3月14日"},
      {DatePattern::weekdayTime, "Fri 17:07", "周五 17:07"},
      {DatePattern::chineseMonthDay, "3月14日", "3月14日"},
      {DatePattern::monthDay, "Mar 14", "3月 14"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatDate(at, c.pattern, "en"), c.en);
    EXPECT_EQ(formatDate(at, c.pattern, "zh-Hans"), c.zh);
  }
  // Morning and noon in the 12-hour clock.
  EXPECT_EQ(formatDate(test::fixtures::minutesFromReference(-13 * 60), DatePattern::jm, "en"),
            "4:07 AM");
  // Five hours before 17:07 is 12:07, which must stay 12 and already be PM. The locale with a
  // region must format as English too.
  EXPECT_EQ(formatDate(test::fixtures::minutesFromReference(-5 * 60), DatePattern::jm, "en_US"),
            "12:07 PM");
  if (old.isEmpty())
    qunsetenv("TZ");
  else
    qputenv("TZ", old);
  // The C library keeps the zone it last read, so without this call later tests would still run
  // two hours ahead.
  tzset();
}

}  // namespace
}  // namespace orvane
