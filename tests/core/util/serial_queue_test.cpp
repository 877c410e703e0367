/*
 * Checks that queued coroutine jobs run strictly one after another, whatever they do: wait, fail,
 * queue more work or outlive the queue object. Latches hold jobs at a known point, and opening one
 * resumes the waiting job and whatever follows it within the same call. The tests can therefore
 * compare the event list straight after set(), with no event loop. Failures are read back from the
 * captured log.
 */
#include "core/src/util/serial_queue.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "core/src/util/orvane_exception.h"
#include "tests/support/captured_log.h"
#include "tests/support/run_task.h"

namespace orvane {
namespace {

using test::CapturedLog;

// Jobs that record when they start and finish, and wait on a gate of their own.
class JobLog {
 public:
  // The lambda is a coroutine that reads its captures again after the wait. They live in the Job
  // object and not in the coroutine frame, so the queue has to keep the Job until its task ends.
  SerialQueue::Job gated(int id, AsyncLatch gate) {
    return [this, id, gate]() -> QCoro::Task<void> {
      events.push_back(id);
      ++running;
      maxRunning = std::max(maxRunning, running);
      co_await gate.wait();
      --running;
      events.push_back(-id);
    };
  }
  SerialQueue::Job instant(int id) { return gated(id, openGate()); }

  // Waiting on a latch that is already set does not suspend, so such a job finishes in the call
  // that starts it.
  static AsyncLatch openGate() {
    AsyncLatch gate;
    gate.set();
    return gate;
  }

  std::vector<int> events;  // id when a job starts, -id when it finishes
  int running = 0;
  int maxRunning = 0;
};

TEST(SerialQueue, RunsJobsOneAtATimeInQueueOrder) {
  SerialQueue queue(Logger("orvane.test"), "job failed");
  JobLog log;
  AsyncLatch gate1, gate2;
  queue.enqueue(log.gated(1, gate1));
  queue.enqueue(log.gated(2, gate2));
  queue.enqueue(log.instant(3));
  // An idle queue starts the job inside enqueue(), up to its first wait.
  EXPECT_EQ(log.events, (std::vector<int>{1}));
  EXPECT_FALSE(queue.isIdle());

  gate2.set();  // the second job has not started yet: opening its gate early changes nothing
  EXPECT_EQ(log.events, (std::vector<int>{1}));
  gate1.set();
  // Opening the first gate runs everything left: job 2 finds its gate open already, and job 3
  // never waits.
  EXPECT_EQ(log.events, (std::vector<int>{1, -1, 2, -2, 3, -3}));
  EXPECT_EQ(log.maxRunning, 1);
  EXPECT_TRUE(queue.isIdle());
}

TEST(SerialQueue, FailedJobsAreLoggedAndLaterJobsStillRun) {
  CapturedLog captured;
  SerialQueue queue(Logger("orvane.test"), "settings save failed");
  JobLog log;
  AsyncLatch gate;
  queue.enqueue(log.gated(1, gate));
  // The co_return after the throw makes this lambda a coroutine, so the exception ends up in its
  // task instead of leaving the call.
  queue.enqueue([]() -> QCoro::Task<void> {
    throw OrvaneException("disk full");
    co_return;
  });
  queue.enqueue([gate]() -> QCoro::Task<void> {
    co_await gate.wait();
    throw std::runtime_error("late failure");
  });
  // Not a coroutine: it fails before any task exists, and not with a std::exception.
  queue.enqueue([]() -> QCoro::Task<void> { throw 42; });
  queue.enqueue(log.instant(5));
  gate.set();

  EXPECT_EQ(log.events, (std::vector<int>{1, -1, 5, -5}));
  EXPECT_EQ(captured.lines(),
            (QStringList{"[SEVERE] orvane.test: settings save failed\n  error: disk full",
                         "[SEVERE] orvane.test: settings save failed\n  error: late failure",
                         "[SEVERE] orvane.test: settings save failed\n  error: unknown error"}));
}

TEST(SerialQueue, DrainedWaitsOnlyForJobsQueuedBeforeIt) {
  SerialQueue queue(Logger("orvane.test"), "job failed");
  JobLog log;
  auto idle = queue.drained();
  EXPECT_TRUE(idle.isReady());

  AsyncLatch gate1, gate2;
  queue.enqueue(log.gated(1, gate1));
  // Taken between the two jobs, so it marks the end of job 1 and is not held up by job 2.
  auto afterFirst = queue.drained();
  queue.enqueue(log.gated(2, gate2));
  auto afterSecond = queue.drained();
  EXPECT_FALSE(afterFirst.isReady());

  gate1.set();
  EXPECT_TRUE(afterFirst.isReady());
  EXPECT_FALSE(afterSecond.isReady());
  gate2.set();
  EXPECT_TRUE(afterSecond.isReady());
}

TEST(SerialQueue, DrainedWaiterMayEnqueueMoreWork) {
  SerialQueue queue(Logger("orvane.test"), "job failed");
  JobLog log;
  AsyncLatch gate;
  queue.enqueue(log.gated(1, gate));
  // Passes the queue and the log as parameters because the closure is a temporary that is gone
  // before the coroutine resumes; captures would dangle, while parameters live in the frame.
  auto follow = [](SerialQueue& queue, JobLog& log) -> QCoro::Task<void> {
    co_await queue.drained();
    queue.enqueue(log.instant(2));
  }(queue, log);
  gate.set();
  EXPECT_EQ(log.events, (std::vector<int>{1, -1, 2, -2}));
  EXPECT_TRUE(follow.isReady());
}

TEST(SerialQueue, JobEnqueuedFromInsideAJobRunsAfterTheJobsAlreadyQueued) {
  SerialQueue queue(Logger("orvane.test"), "job failed");
  JobLog log;
  AsyncLatch gate;
  queue.enqueue([&]() -> QCoro::Task<void> {
    log.events.push_back(1);
    co_await gate.wait();
    // Job 2 is already waiting at this point, so job 3 goes behind it, and this job still finishes
    // first.
    queue.enqueue(log.instant(3));
    log.events.push_back(-1);
  });
  queue.enqueue(log.instant(2));
  gate.set();
  EXPECT_EQ(log.events, (std::vector<int>{1, -1, 2, -2, 3, -3}));
}

TEST(SerialQueue, SynchronousJobEnqueuingAnotherKeepsTheOrder) {
  SerialQueue queue(Logger("orvane.test"), "job failed");
  std::vector<int> order;
  queue.enqueue([&]() -> QCoro::Task<void> {
    // The outer job is still running, so the inner one is only stored here and starts after the
    // outer returns: 1 comes before 2.
    queue.enqueue([&]() -> QCoro::Task<void> {
      order.push_back(2);
      co_return;
    });
    order.push_back(1);
    co_return;
  });
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_TRUE(queue.isIdle());
}

TEST(SerialQueue, QueuedJobsFinishAfterTheQueueObjectIsDestroyed) {
  auto queue = std::make_unique<SerialQueue>(Logger("orvane.test"), "job failed");
  JobLog log;
  AsyncLatch gate;
  queue->enqueue(log.gated(1, gate));
  queue->enqueue(log.instant(2));
  auto drained = queue->drained();
  // Destroys the handle with one job suspended and another not yet started; both must still run,
  // and the drained() waiter must still be released.
  queue.reset();
  gate.set();
  EXPECT_EQ(log.events, (std::vector<int>{1, -1, 2, -2}));
  EXPECT_TRUE(drained.isReady());
}

}  // namespace
}  // namespace orvane
