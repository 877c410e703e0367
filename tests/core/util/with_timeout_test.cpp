/*
 * Exercises withTimeout and untilCancelled on virtual time: a delay ends only when
 * FakeScheduler::advance moves the clock past it. A test starts a task, advances to the moment of
 * interest, and then hands the wrapper to runTask by move to take out its value or its exception.
 * Inner lives outside the wrapper, so a test can still see whether the wrapped work went on after
 * the wait for it was given up.
 */
#include "core/src/util/with_timeout.h"
#include "core/src/util/until_cancelled.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/support/fake_scheduler.h"
#include "tests/support/run_task.h"

namespace orvane {
namespace {

using test::FakeScheduler;
using test::runTask;

// The coroutine holds this by reference, so it has to outlive the task, even one whose wrapper has
// already given up.
struct Inner {
  bool finished = false;
};

// Answers `value` after `delay`, or fails with `failure` when it is not empty.
QCoro::Task<int> slowAnswer(FakeScheduler& scheduler, Millis delay, Inner& inner, int value,
                            QString failure = {}) {
  co_await scheduler.sleep(delay);
  // Set before the failure is looked at, so it also shows that a failing task got as far as its
  // throw.
  inner.finished = true;
  if (!failure.isEmpty())
    throw std::runtime_error(failure.toStdString());
  co_return value;
}

TEST(WithTimeout, GivesTheResultInTimeAndStopsItsTimer) {
  FakeScheduler scheduler;
  Inner inner;
  auto bounded = withTimeout(scheduler, slowAnswer(scheduler, Millis(50), inner, 7), Millis(100));
  scheduler.advance(Millis(50));
  ASSERT_TRUE(bounded.isReady());
  EXPECT_EQ(runTask(std::move(bounded)), 7);
  // The answer came at 50 ms, so a timer left behind would still be pending here with 50 ms to go.
  EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST(WithTimeout, FinishedTaskNeedsNoTimer) {
  FakeScheduler scheduler;
  auto ready = []() -> QCoro::Task<int> { co_return 3; };
  auto bounded = withTimeout(scheduler, ready(), Millis(100));
  // Counted before runTask touches the wrapper, so zero cannot be owed to consuming the result.
  EXPECT_EQ(scheduler.pendingCount(), 0u);
  EXPECT_EQ(runTask(std::move(bounded)), 3);
}

TEST(WithTimeout, RethrowsTheInnerFailureInTime) {
  FakeScheduler scheduler;
  Inner inner;
  auto bounded =
      withTimeout(scheduler, slowAnswer(scheduler, Millis(50), inner, 0, "boom"), Millis(100));
  scheduler.advance(Millis(50));
  EXPECT_THROW(runTask(std::move(bounded)), std::runtime_error);
}

TEST(WithTimeout, TimesOutLeavingTheInnerWorkRunning) {
  FakeScheduler scheduler;
  Inner inner;
  auto bounded = withTimeout(scheduler, slowAnswer(scheduler, Millis(300), inner, 7), Millis(100));
  // 99 ms and then 1 ms pin the limit to exactly 100 ms.
  scheduler.advance(Millis(99));
  EXPECT_FALSE(bounded.isReady());
  scheduler.advance(Millis(1));
  ASSERT_TRUE(bounded.isReady());
  try {
    runTask(std::move(bounded));
    FAIL() << "no exception";
  } catch (const TimeoutException& error) {
    EXPECT_EQ(error.timeout(), Millis(100));
    EXPECT_STREQ(error.what(), "TimeoutException: timed out after 100 ms");
  }
  EXPECT_FALSE(inner.finished);
  // 100 ms have passed and the inner delay is 300 ms, so 200 ms more bring it to its end.
  scheduler.advance(Millis(200));
  EXPECT_TRUE(inner.finished);
}

TEST(WithTimeout, InnerFailureAfterTheTimeOutIsHarmless) {
  FakeScheduler scheduler;
  Inner inner;
  auto bounded =
      withTimeout(scheduler, slowAnswer(scheduler, Millis(300), inner, 0, "late"), Millis(100));
  scheduler.advance(Millis(100));
  EXPECT_THROW(runTask(std::move(bounded)), TimeoutException);
  // The inner task throws here, at 300 ms, when the wrapper's result has already been taken and
  // nobody waits for the exception.
  scheduler.advance(Millis(200));
  EXPECT_TRUE(inner.finished);
}

TEST(WithTimeout, VoidTasks) {
  FakeScheduler scheduler;
  auto quick = withTimeout(scheduler, scheduler.sleep(Millis(10)), Millis(20));
  auto slow = withTimeout(scheduler, scheduler.sleep(Millis(30)), Millis(20));
  // One step passes every deadline: quick ends at 10 ms, before its limit of 20 ms, while slow
  // meets that limit before its sleep ends at 30 ms.
  scheduler.advance(Millis(30));
  EXPECT_NO_THROW(runTask(std::move(quick)));
  EXPECT_THROW(runTask(std::move(slow)), TimeoutException);
}

TEST(UntilCancelled, GivesTheResultOrTheFailureOfTheTask) {
  FakeScheduler scheduler;
  Inner inner;
  const CancellationToken token;
  auto answered = untilCancelled(slowAnswer(scheduler, Millis(50), inner, 7), token);
  auto failed = untilCancelled(slowAnswer(scheduler, Millis(50), inner, 0, "boom"), token);
  scheduler.advance(Millis(50));
  EXPECT_EQ(runTask(std::move(answered)), 7);
  EXPECT_THROW(runTask(std::move(failed)), std::runtime_error);
}

TEST(UntilCancelled, ACancelEndsTheWaitAndLeavesTheTaskRunning) {
  FakeScheduler scheduler;
  Inner inner;
  const CancellationToken token;
  auto waiting = untilCancelled(slowAnswer(scheduler, Millis(50), inner, 7), token);
  EXPECT_FALSE(waiting.isReady());
  // The clock does not move here, so the cancel alone ends the wait while the 50 ms delay is still
  // pending.
  token.cancel();
  ASSERT_TRUE(waiting.isReady());
  EXPECT_THROW(runTask(std::move(waiting)), OperationCancelledException);
  scheduler.advance(Millis(50));
  EXPECT_TRUE(inner.finished);

  // A task that is already done wins over a cancelled token.
  auto ready = []() -> QCoro::Task<int> { co_return 3; };
  EXPECT_EQ(runTask(untilCancelled(ready(), token)), 3);
}

}  // namespace
}  // namespace orvane
