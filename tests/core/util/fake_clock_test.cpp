/*
 * Checks a test clock with two readings, a wall time that can be set and a stopwatch that never
 * runs backwards. The clock works alone or bound to a fake scheduler, and then moving either one
 * moves the other.
 */
#include "tests/support/fake_clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvane {
namespace {

using std::chrono::microseconds;
using test::FakeClock;
using test::FakeScheduler;

TEST(FakeClock, AdvancesWallTimeAndStopwatchTogether) {
  FakeClock clock;
  const Instant start = clock.now();
  EXPECT_EQ(start, FakeClock::kDefaultStart);
  EXPECT_EQ(clock.monotonic(), microseconds(0));
  clock.advance(microseconds(1500));
  EXPECT_EQ(clock.now(), start + microseconds(1500));
  EXPECT_EQ(clock.monotonic(), microseconds(1500));
}

TEST(FakeClock, SettingTheWallTimeLeavesTheStopwatchAlone) {
  FakeClock clock;
  clock.advance(microseconds(10));
  const Instant earlier = FakeClock::kDefaultStart - std::chrono::hours(1);
  clock.setNow(earlier);
  EXPECT_EQ(clock.now(), earlier);
  EXPECT_EQ(clock.monotonic(), microseconds(10));
  clock.advance(microseconds(-5));  // never backwards
  EXPECT_EQ(clock.monotonic(), microseconds(10));
}

TEST(FakeClock, BoundClockFollowsTheSchedulerAndDrivesIt) {
  FakeScheduler scheduler;
  // The scheduler already stands at 5 ms, so the timers below are due at 15 and 35 ms. The wall
  // time still begins at its default.
  scheduler.advance(Millis(5));
  FakeClock clock(scheduler);
  EXPECT_EQ(clock.now(), FakeClock::kDefaultStart);

  std::vector<long long> seen;
  scheduler.after(Millis(10), [&] { seen.push_back(clock.monotonic().count()); });
  scheduler.after(Millis(30), [&] { seen.push_back(clock.monotonic().count()); });
  clock.advance(microseconds(20500));  // fires the first timer at its own time
  EXPECT_EQ(seen, (std::vector<long long>{15000}));
  // 5 ms plus 20.5 ms is 25.5 ms; the scheduler counts whole milliseconds, and the clock keeps the
  // other 500 microseconds.
  EXPECT_EQ(scheduler.now(), Millis(25));
  EXPECT_EQ(clock.monotonic(), microseconds(25500));

  scheduler.advance(Millis(10));
  EXPECT_EQ(seen, (std::vector<long long>{15000, 35500}));
  // 35.5 ms on the stopwatch less the 5 ms that passed before binding.
  EXPECT_EQ(clock.now(), FakeClock::kDefaultStart + microseconds(30500));
}

}  // namespace
}  // namespace orvane
