/*
 * Runs the coroutine tools together as a quick check: a queue held back by a latch, and sleeps on
 * real timers that either complete or are cancelled.
 */
#include <gtest/gtest.h>

#include <QCoroTask>
#include <QEventLoop>
#include <QTimer>
#include <vector>

#include "core/src/util/cancellation_token.h"
#include "core/src/util/scheduler.h"
#include "core/src/util/serial_queue.h"
#include "tests/support/run_task.h"

namespace orvane {
namespace {

TEST(SerialQueue, RunsJobsInOrderAndSurvivesAFailure) {
  SerialQueue queue(Logger("orvane.test"), "job failed");
  std::vector<int> order;
  AsyncLatch gate;
  queue.enqueue([&]() -> QCoro::Task<void> {
    co_await gate.wait();
    order.push_back(1);
  });
  // Throws from inside its task, since the co_return makes it a coroutine; the third job must
  // still run after it.
  queue.enqueue([&]() -> QCoro::Task<void> {
    order.push_back(2);
    throw std::runtime_error("boom");
    co_return;
  });
  queue.enqueue([&]() -> QCoro::Task<void> {
    order.push_back(3);
    co_return;
  });
  // The first job waits at the gate, so the other two have not begun.
  EXPECT_TRUE(order.empty());
  bool drained = false;
  auto waiter = [&]() -> QCoro::Task<void> {
    co_await queue.drained();
    drained = true;
  }();
  EXPECT_FALSE(drained);
  gate.set();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(drained);
  EXPECT_TRUE(queue.isIdle());
}

TEST(SystemScheduler, SleepCompletesAndDroppedHandlesStillFire) {
  SystemScheduler scheduler;
  bool fired = false;
  scheduler.after(Millis(1), [&] { fired = true; });  // handle dropped
  // Runs the event loop past the 1 ms timer, so its callback has fired by the time this returns.
  test::runTask(scheduler.sleep(Millis(5)));
  EXPECT_TRUE(fired);
}

TEST(SystemScheduler, SleepThrowsWhenCancelled) {
  SystemScheduler scheduler;
  CancellationToken token;
  // The cancel comes from a plain Qt timer, so it does not depend on the scheduler under test.
  QTimer::singleShot(1, [token] { token.cancel(); });
  EXPECT_THROW(test::runTask(scheduler.sleep(Millis(60000), token)), OperationCancelledException);
}

}  // namespace
}  // namespace orvane
