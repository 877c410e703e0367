// Work counted until it is wholly over on its pool thread: what waits for it (a store's
// drained(), its end) never goes on while any of it still runs there.

#include <gtest/gtest.h>

#include <QCoroFuture>
#include <QSemaphore>
#include <atomic>
#include <stdexcept>

#include "core/src/util/pool_work.h"
#include "tests/support/run_task.h"

namespace orvane {
namespace {

using test::runTask;

template <typename T>
QCoro::Task<T> awaited(QFuture<T> future) {
  co_return co_await future;
}

QCoro::Task<void> noteWhenIdle(PoolWork work, bool& idle) {
  co_await work.idle();
  idle = true;
}

// Sets `released` when it goes (moved, it leaves nothing to set): where a task's captures are
// let go.
struct Held {
  std::shared_ptr<std::atomic<bool>> released;
  explicit Held(std::shared_ptr<std::atomic<bool>> flag) : released(std::move(flag)) {}
  Held(const Held&) = delete;
  Held(Held&&) = default;
  ~Held() {
    if (released)
      released->store(true);
  }
};

TEST(PoolWorkTest, TheResultOrTheFailureReachTheFuture) {
  const PoolWork work;
  EXPECT_EQ(runTask(awaited(work.run([] { return 42; }))), 42);
  QFuture<int> failing = work.run([]() -> int { throw std::runtime_error("disk gone"); });
  EXPECT_THROW(runTask(awaited(failing)), std::runtime_error);
  runTask(work.idle());
  EXPECT_EQ(work.running(), 0);
}

TEST(PoolWorkTest, IdleCompletesOnlyOnceATaskAndWhatItHeldAreGone) {
  const PoolWork work;
  QSemaphore gate;
  auto released = std::make_shared<std::atomic<bool>>(false);
  QFuture<void> held = work.run([&gate, keep = Held(released)] { gate.acquire(); });
  bool idle = false;
  QCoro::Task<void> waiting = noteWhenIdle(work, idle);
  EXPECT_FALSE(idle);
  EXPECT_FALSE(work.waitIdle(Millis{0}));
  EXPECT_EQ(work.running(), 1);

  gate.release();
  runTask(std::move(waiting));
  EXPECT_TRUE(idle);
  EXPECT_TRUE(released->load());
  EXPECT_TRUE(work.waitIdle(Millis{0}));
}

}  // namespace
}  // namespace orvane
