// A quit that begins while the coordinator starts: the start ends after the step under way and
// touches nothing of the runtime that is going away.
#include <gtest/gtest.h>

#include "tests/core/orchestration/coordinator_fixture.h"
#include "tests/support/captured_log.h"

namespace orvane::test {
namespace {

class CoordinatorQuitDuringStartTest : public CoordinatorFixture {};

TEST_F(CoordinatorQuitDuringStartTest, TheStartStopsAtItsNextStep) {
  build();
  CapturedLog log(LogLevel::info);
  fakes.history->loadOutcome.hold();
  Pending starting(coordinator->start());
  ASSERT_FALSE(starting.done());

  runTask(coordinator->shutdown());
  runTask(coordinator->dispose());
  const qsizetype afterQuit = fakes.log.calls.size();
  published.clear();
  fakes.history->loadOutcome.release();

  ASSERT_TRUE(starting.done());
  starting.check();
  // Nothing after the history load ran: no stores loaded, no shortcuts registered, no session
  // restored, no sweep, no state published.
  EXPECT_EQ(fakes.log.calls.mid(afterQuit), QStringList{});
  EXPECT_TRUE(published.empty());
  EXPECT_EQ(log.lines().filter(QStringLiteral("start stopped after \"history load\"")).size(), 1);
}

TEST_F(CoordinatorQuitDuringStartTest, AQuitDuringTheSessionRestoreSkipsTheRestOfTheStart) {
  build();
  session->restoreOutcome.hold();
  Pending starting(coordinator->start());
  ASSERT_FALSE(starting.done());

  runTask(coordinator->shutdown());
  const qsizetype afterQuit = fakes.log.calls.size();
  session->restoreOutcome.release();

  ASSERT_TRUE(starting.done());
  EXPECT_FALSE(fakes.log.calls.mid(afterQuit).contains(QStringLiteral("firstRun.resolve")));
  EXPECT_FALSE(fakes.log.calls.mid(afterQuit).contains(QStringLiteral("uploads.start")));
  EXPECT_FALSE(
      fakes.log.calls.mid(afterQuit).contains(QStringLiteral("retention.sweepRecordings")));
}

}  // namespace
}  // namespace orvane::test
