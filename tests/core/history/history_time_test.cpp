/*
 * Checks that history times are read from ISO 8601 text and cut to whole seconds, comparing
 * results as UTC text or as microseconds since the epoch.
 */
#include "core/src/history/history_time.h"
#include "core/src/api/rfc3339.h"

#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace orvane {
namespace {

// The offset is subtracted to reach UTC: +99:99 counts as 100 h 39 min, so midnight on 1 January
// becomes 19:21 on 27 December. Second 60 rolls over, 12:59:60 to 13:00:00.
TEST(ParseIso8601, AcceptsWholeSecondsWithAZone) {
  const struct {
    const char* text;
    const char* utc;
  } cases[] = {
      {"2024-02-29T12:00:00Z", "2024-02-29T12:00:00Z"},
      {"2024-02-29T12:00:00z", "2024-02-29T12:00:00Z"},
      {"2024-01-01 08:00:00+08:00", "2024-01-01T00:00:00Z"},
      {"2024-01-01t08:00:00+0800", "2024-01-01T00:00:00Z"},
      {"2024-01-01T00:00:00-01:30", "2024-01-01T01:30:00Z"},
      {"2024-01-01T00:00:00+99:99", "2023-12-27T19:21:00Z"},  // any two digits each
      {"2024-06-30T12:59:60Z", "2024-06-30T13:00:00Z"},
  };
  for (const auto& c : cases) {
    const auto time = parseIso8601(QString::fromLatin1(c.text));
    // Ends the test on a refused text, as the next line dereferences the result.
    ASSERT_TRUE(time) << c.text;
    EXPECT_EQ(formatRfc3339(*time), c.utc) << c.text;
  }
}

// Second 60 is refused in 23:59:60, though 12:59:60 is accepted above; an offset needs its minutes
// too, so +08 fails.
TEST(ParseIso8601, RefusesFractionsMissingZonesAndImpossibleDates) {
  const char* refused[] = {
      "2024-02-29T12:00:00.5Z", "2024-02-29T12:00:00",    "2023-02-29T12:00:00Z",
      "2024-04-31T12:00:00Z",   "2024-00-10T12:00:00Z",   "2024-01-00T12:00:00Z",
      "2024-01-01T24:00:00Z",   "2024-01-01T12:60:00Z",   "2024-01-01T12:00:61Z",
      "2024-01-31T23:59:60Z",   "2024-01-01T12:00:00+08", "24-01-01T12:00:00Z",
  };
  for (const char* text : refused)
    EXPECT_FALSE(parseIso8601(QString::fromLatin1(text))) << text;
}

TEST(TruncateToSeconds, DropsTheFractionTowardThePast) {
  // 10:00:00.999 local time at UTC+8.
  const QDateTime local(QDate(2024, 6, 10), QTime(10, 0, 0, 999), QTimeZone(8 * 3600));
  const Instant truncated = truncateToSeconds(instantFromDateTime(local) + Duration{123});
  EXPECT_EQ(formatRfc3339(truncated), "2024-06-10T02:00:00Z");
  EXPECT_EQ(microsSinceEpoch(truncated) % 1000000, 0);
  // Before the epoch the cut still goes down: -1 gives -1000000, where division rounding toward
  // zero would give 0.
  EXPECT_EQ(microsSinceEpoch(truncateToSeconds(instantFromMicros(-1))), -1000000);
}

}  // namespace
}  // namespace orvane
