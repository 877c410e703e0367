// A start that finds another copy of its session holding the running-copy lock asks it again and
// again until it answers or the bound passed, over a fake clock: every ask may wait what is left
// of the bound, and a copy that never answers ends the wait at the bound.
#include <gtest/gtest.h>

#include <vector>

#include "host/starting_copy_wait.h"
#include "tests/host/fake_launch_environment.h"

namespace orvane::test {
namespace {

using std::chrono::milliseconds;
constexpr milliseconds kBound = starting_copy::kAnswerWait;
constexpr milliseconds kPause = starting_copy::kRetryPause;

// The copy listens from its third try on (the first two find nobody listening).
TEST(StartingCopyWait, AsksUntilTheCopyThatStartsAMomentEarlierListens) {
  FakeWaitClock clock;
  starting_copy::Deadline deadline(clock, kBound);
  std::vector<milliseconds> given;

  const bool answered = starting_copy::askUntilAnswered(
      [&](milliseconds left) {
        given.push_back(left);
        return given.size() == 3;
      },
      deadline);

  EXPECT_TRUE(answered);
  EXPECT_EQ(given, (std::vector<milliseconds>{kBound, kBound - kPause, kBound - 2 * kPause}));
  EXPECT_EQ(clock.pauses, 2);
}

// Nobody ever listens: the tries end once the bound passed, the last one at the bound.
TEST(StartingCopyWait, ACopyThatNeverListensEndsTheWaitAtTheBound) {
  FakeWaitClock clock;
  const milliseconds started = clock.now();
  starting_copy::Deadline deadline(clock, kBound);
  int asks = 0;

  EXPECT_FALSE(starting_copy::askUntilAnswered(
      [&](milliseconds) {
        ++asks;
        return false;
      },
      deadline));

  EXPECT_EQ(clock.now() - started, kBound);
  EXPECT_EQ(asks, int(kBound / kPause) + 1);
}

// The copy listens but is stopped: the one ask waits the whole bound, and no other follows.
TEST(StartingCopyWait, ACopyThatListensButNeverAnswersTakesOneAsk) {
  FakeWaitClock clock;
  starting_copy::Deadline deadline(clock, kBound);
  int asks = 0;

  EXPECT_FALSE(starting_copy::askUntilAnswered(
      [&](milliseconds left) {
        ++asks;
        clock.advance(left);
        return false;
      },
      deadline));

  EXPECT_EQ(asks, 1);
  EXPECT_EQ(clock.pauses, 0);
}

}  // namespace
}  // namespace orvane::test
