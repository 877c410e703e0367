/*
 * Checks that calls made while an operation is running join that run and get its result or its
 * exception, and that a call made after it has ended starts a new one. The operation sleeps on
 * virtual time and numbers its runs, so an answer such as "run 1" shows which run a caller was
 * given. Each test starts the calls, moves the clock to the end of the run and only then takes the
 * results.
 */
#include "core/src/util/shared_task.h"

#include <gtest/gtest.h>

#include <QString>
#include <memory>
#include <vector>

#include "core/src/util/orvane_exception.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/run_task.h"

namespace orvane {
namespace {

using test::FakeScheduler;
using test::runTask;

// An operation that takes 100 ms of virtual time and answers with its run number.
class CountedOperation {
 public:
  explicit CountedOperation(FakeScheduler& scheduler) : scheduler_(scheduler) {}

  // The run number is taken when the factory is called, so a failing run counts as well. The
  // lambda reads this and fail again after the sleep, so its object must last until the run ends.
  SharedTask<QString>::Factory factory(bool fail = false) {
    return [this, fail]() -> QCoro::Task<QString> {
      const int run = ++started;
      co_await scheduler_.sleep(Millis(100));
      if (fail)
        throw OrvaneException(QStringLiteral("run %1 failed").arg(run));
      co_return QStringLiteral("run %1").arg(run);
    };
  }

  int started = 0;

 private:
  FakeScheduler& scheduler_;
};

TEST(SharedTask, ConcurrentCallersShareOneRunAndEachGetsTheResult) {
  FakeScheduler scheduler;
  CountedOperation operation(scheduler);
  SharedTask<QString> shared;
  auto a = shared.run(operation.factory());
  scheduler.advance(Millis(50));
  // Joins halfway through: the factory given here is never called, and the result comes at 100,
  // not at 150.
  auto b = shared.run(operation.factory());
  auto c = shared.run(operation.factory());
  EXPECT_TRUE(shared.isPending());
  EXPECT_EQ(operation.started, 1);

  scheduler.advance(Millis(50));
  EXPECT_FALSE(shared.isPending());
  EXPECT_EQ(runTask(std::move(a)), "run 1");
  EXPECT_EQ(runTask(std::move(b)), "run 1");
  EXPECT_EQ(runTask(std::move(c)), "run 1");
}

TEST(SharedTask, FailureReachesEveryCaller) {
  FakeScheduler scheduler;
  CountedOperation operation(scheduler);
  SharedTask<QString> shared;
  auto a = shared.run(operation.factory(true));
  // This factory would succeed, but it is not used: b joins the failing run and gets that run's
  // error.
  auto b = shared.run(operation.factory());
  scheduler.advance(Millis(100));
  // Goes through pointers because tasks can be moved but not copied.
  for (auto* task : {&a, &b}) {
    try {
      runTask(std::move(*task));
      ADD_FAILURE() << "no exception";
    } catch (const OrvaneException& error) {
      EXPECT_EQ(error.message(), "run 1 failed");
    }
  }
}

TEST(SharedTask, CallAfterCompletionStartsANewRun) {
  FakeScheduler scheduler;
  CountedOperation operation(scheduler);
  SharedTask<QString> shared;
  auto first = shared.run(operation.factory(true));
  scheduler.advance(Millis(100));
  EXPECT_THROW(runTask(std::move(first)), OrvaneException);

  // A failed run is not remembered, so this call gets a fresh one numbered 2.
  auto second = shared.run(operation.factory());
  scheduler.advance(Millis(100));
  EXPECT_EQ(runTask(std::move(second)), "run 2");
  EXPECT_EQ(operation.started, 2);
}

TEST(SharedTask, CallerThatCallsAgainOnResumingStartsANewRun) {
  FakeScheduler scheduler;
  CountedOperation operation(scheduler);
  SharedTask<QString> shared;
  std::vector<QString> results;
  auto chained = [](SharedTask<QString>& shared, CountedOperation& operation,
                    std::vector<QString>& results) -> QCoro::Task<void> {
    // The second call is made while the first caller is being resumed. The finished run must be
    // forgotten before its callers wake, or this would be handed "run 1" again.
    results.push_back(co_await shared.run(operation.factory()));
    results.push_back(co_await shared.run(operation.factory()));
  }(shared, operation, results);
  scheduler.advance(Millis(100));
  EXPECT_EQ(results, (std::vector<QString>{"run 1"}));
  scheduler.advance(Millis(100));
  EXPECT_EQ(results, (std::vector<QString>{"run 1", "run 2"}));
}

TEST(SharedTask, SynchronousOperationCompletesEachCallOnItsOwn) {
  SharedTask<int> shared;
  int runs = 0;
  // Never suspends, so the first run is over before the second call is made and there is nothing
  // to join.
  auto factory = [&]() -> QCoro::Task<int> { co_return ++runs; };
  auto a = shared.run(factory);
  auto b = shared.run(factory);
  EXPECT_FALSE(shared.isPending());
  EXPECT_EQ(runTask(std::move(a)), 1);
  EXPECT_EQ(runTask(std::move(b)), 2);
}

TEST(SharedTask, VoidOperationsCoalesceToo) {
  FakeScheduler scheduler;
  SharedTask<void> shared;
  int runs = 0;
  auto factory = [&]() -> QCoro::Task<void> {
    ++runs;
    co_await scheduler.sleep(Millis(10));
  };
  auto a = shared.run(factory);
  auto b = shared.run(factory);
  scheduler.advance(Millis(10));
  EXPECT_NO_THROW(runTask(std::move(a)));
  EXPECT_NO_THROW(runTask(std::move(b)));
  EXPECT_EQ(runs, 1);
}

TEST(SharedTask, RunOutlivesTheSharedTaskObjectAndTheCallersFactory) {
  FakeScheduler scheduler;
  auto shared = std::make_unique<SharedTask<QString>>();
  // Declared outside the block so that it outlives the factory and its captures.
  QCoro::Task<QString> pending;
  {
    // The lambda's captures live in the factory object, which the caller drops at once.
    const QString prefix = QStringLiteral("answer ");
    // The prefix is read only after the sleep, when the caller's lambda and the SharedTask are
    // both gone, so the run has to own what it needs.
    pending = shared->run([prefix, &scheduler]() -> QCoro::Task<QString> {
      co_await scheduler.sleep(Millis(10));
      co_return prefix + QStringLiteral("42");
    });
  }
  shared.reset();
  scheduler.advance(Millis(10));
  EXPECT_EQ(runTask(std::move(pending)), "answer 42");
}

}  // namespace
}  // namespace orvane
