// A start that finds another copy holding what it needs waits for that copy over a fake clock:
// rounds of trying to take what it holds and asking it to come forward, until it answers, lets
// go, cannot be reached at all, or the bound passed; every ask may wait what is left of the
// bound, and a copy that takes the request but never answers is told apart from one that went.
#include <gtest/gtest.h>

#include <vector>

#include "host/starting_copy_wait.h"
#include "tests/host/fake_launch_environment.h"

namespace orvane::test {
namespace {

using starting_copy::Take;
using starting_copy::WaitEnd;
using std::chrono::milliseconds;
constexpr milliseconds kBound = starting_copy::kAnswerWait;
constexpr milliseconds kPause = starting_copy::kRetryPause;

struct WaitRow {
  const char* name;
  // What the takes and the asks find in turn (the last of each again and again). A silent ask
  // waits all the time it is given.
  std::vector<Take> takes;
  std::vector<AskOutcome> asks;
  WaitEnd expected;
  int expectedAsks;
  milliseconds waited;
};

void PrintTo(const WaitRow& row, std::ostream* out) {
  *out << row.name;
}

class WaitTest : public ::testing::TestWithParam<WaitRow> {};

template <typename T>
T nth(const std::vector<T>& values, int index) {
  return values[std::min<std::size_t>(std::size_t(index), values.size() - 1)];
}

TEST_P(WaitTest, EndsWhenTheOtherCopyAnswersLetsGoOrTheBoundPassed) {
  const WaitRow& row = GetParam();
  FakeWaitClock clock;
  const milliseconds started = clock.now();
  starting_copy::Deadline deadline(clock, kBound);
  int takes = 0;
  std::vector<milliseconds> given;
  std::vector<milliseconds> askedAt;

  const WaitEnd end = starting_copy::waitForOtherCopy([&] { return nth(row.takes, takes++); },
                                                      [&](milliseconds left) {
                                                        const AskOutcome outcome =
                                                            nth(row.asks, int(given.size()));
                                                        given.push_back(left);
                                                        askedAt.push_back(clock.now() - started);
                                                        if (outcome == AskOutcome::silent)
                                                          clock.advance(left);
                                                        return outcome;
                                                      },
                                                      deadline);

  EXPECT_EQ(end, row.expected);
  EXPECT_EQ(int(given.size()), row.expectedAsks);
  EXPECT_EQ(clock.now() - started, row.waited);
  // Each ask may wait what is left of the bound, and a moment at the bound.
  for (std::size_t i = 0; i < given.size(); ++i)
    EXPECT_EQ(given[i], std::max(kBound - askedAt[i], milliseconds(1))) << "ask " << i;
}

INSTANTIATE_TEST_SUITE_P(Copies, WaitTest,
                         ::testing::Values(
                             // Starting a moment earlier, it listens from the third ask on.
                             WaitRow{"a_copy_that_starts_answers_once_it_listens",
                                     {Take::held},
                                     {AskOutcome::absent, AskOutcome::absent, AskOutcome::answered},
                                     {WaitEnd::Kind::answered, false},
                                     3,
                                     2 * kPause},
                             // Quitting, it no longer listens and lets go at its end.
                             WaitRow{"a_copy_that_quits_lets_go",
                                     {Take::held, Take::held, Take::held, Take::taken},
                                     {AskOutcome::absent},
                                     {WaitEnd::Kind::taken, false},
                                     3,
                                     3 * kPause},
                             WaitRow{"nobody_holds_it",
                                     {Take::taken},
                                     {AskOutcome::answered},
                                     {WaitEnd::Kind::taken},
                                     0,
                                     milliseconds(0)},
                             WaitRow{"a_copy_out_of_reach_is_not_waited_for",
                                     {Take::hopeless},
                                     {AskOutcome::answered},
                                     {WaitEnd::Kind::hopeless, false},
                                     0,
                                     milliseconds(0)},
                             WaitRow{"a_copy_that_never_listens_ends_the_wait_at_the_bound",
                                     {Take::held},
                                     {AskOutcome::absent},
                                     {WaitEnd::Kind::passed, false},
                                     int(kBound / kPause) + 1,
                                     kBound},
                             // Stopped or hung: the one ask waits the whole bound.
                             WaitRow{
                                 "a_copy_that_takes_the_request_but_never_answers_does_not_respond",
                                 {Take::held},
                                 {AskOutcome::silent},
                                 {WaitEnd::Kind::passed, true},
                                 1,
                                 kBound}),
                         [](const auto& info) { return std::string(info.param.name); });

// An ask before the wait that found the copy silent stays told, whatever the wait's own asks
// find.
TEST(StartingCopyWait, ASilentAskBeforeTheWaitIsKept) {
  FakeWaitClock clock;
  starting_copy::Deadline deadline(clock, kBound);
  clock.advance(kBound);

  const WaitEnd end = starting_copy::waitForOtherCopy(
      [] { return Take::held; }, [](milliseconds) { return AskOutcome::absent; }, deadline, true);

  EXPECT_EQ(end, (WaitEnd{WaitEnd::Kind::passed, true}));
}

}  // namespace
}  // namespace orvane::test
