// The application's scheduler with delays longer than a QTimer holds: Qt 6.4 keeps a timer's
// interval as an int of milliseconds, so such a delay once fired at once or never.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>
#include <limits>

#include "core/src/util/scheduler.h"
#include "tests/support/event_loop.h"

namespace orvane {
namespace {

struct LongDelay {
  const char* name;
  Millis delay;
};

class SystemSchedulerLongDelays : public ::testing::TestWithParam<LongDelay> {};

// A timer of one millisecond armed after it must fire first, however long the other is.
TEST_P(SystemSchedulerLongDelays, DoNotFireBeforeTheirTime) {
  SystemScheduler scheduler;
  bool longFired = false;
  bool markerFired = false;
  auto longOne = scheduler.after(GetParam().delay, [&longFired] { longFired = true; });
  auto periodic = scheduler.periodic(GetParam().delay, [&longFired] { longFired = true; });
  auto marker = scheduler.after(Millis(1), [&markerFired] { markerFired = true; });
  ASSERT_TRUE(orvane::testing::runEventsUntil([&markerFired] { return markerFired; }));
  orvane::testing::drainEvents();
  EXPECT_FALSE(longFired);
  EXPECT_FALSE(longOne->isCancelled());
  longOne->cancel();
  periodic->cancel();
}

constexpr qint64 kIntMax = std::numeric_limits<int>::max();

INSTANTIATE_TEST_SUITE_P(
    Table, SystemSchedulerLongDelays,
    ::testing::Values(LongDelay{"IntMax", Millis(kIntMax)},
                      LongDelay{"TwoToThe31", Millis(kIntMax + 1)},
                      LongDelay{"TwoToThe32PlusOne", Millis((qint64{1} << 32) + 1)},
                      LongDelay{"TwoToThe32PlusTwo", Millis((qint64{1} << 32) + 2)},
                      LongDelay{"Largest", Millis::max()}),
    [](const auto& info) { return std::string(info.param.name); });

// The deadline already passed is armed first: armed second, a loaded machine could let the short
// delay run out in between and both orders would be right. A negative delay taken as its size
// (30 ms) would still come after the short one, and one QTimer refuses would never come.
TEST(SystemSchedulerDelays, ANegativeDelayFiresAtOnceAndAShortOneInItsTurn) {
  SystemScheduler scheduler;
  QStringList fired;
  auto past = scheduler.after(Millis(-30), [&fired] { fired << QStringLiteral("past"); });
  auto later = scheduler.after(Millis(5), [&fired] { fired << QStringLiteral("later"); });
  ASSERT_TRUE(orvane::testing::runEventsUntil([&fired] { return fired.size() == 2; }));
  EXPECT_EQ(fired, (QStringList{"past", "later"}));
}

}  // namespace
}  // namespace orvane
