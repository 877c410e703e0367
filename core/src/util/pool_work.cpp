/*
 * Counts one owner's tasks on the thread pool and wakes those waiting for the count to reach zero.
 * A task is counted before the pool gets it and leaves as its last step. waitIdle blocks on the
 * condition variable, while idle suspends on a latch that leave releases through the event loop.
 */
#include "core/src/util/pool_work.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "core/src/util/async_latch.h"

namespace orvane {

struct PoolWork::Count {
  std::mutex mutex;
  std::condition_variable none;
  int running = 0;
  // Coroutines of the event loop's thread waiting for the work to end.
  std::vector<AsyncLatch> waiters;
};

PoolWork::PoolWork() : count_(std::make_shared<Count>()) {}

void PoolWork::enter(Count& count) {
  const std::lock_guard lock(count.mutex);
  ++count.running;
}

// The pointer is taken by value so that the mutex outlives the lock even when the owner is gone.
void PoolWork::leave(std::shared_ptr<Count> count) {
  const std::lock_guard lock(count->mutex);
  if (--count->running > 0)
    return;
  count->none.notify_all();
  QCoreApplication* application = QCoreApplication::instance();
  if (count->waiters.empty() || application == nullptr)
    return;
  // The waiters are resumed on the event loop's thread; an owner gone by then has none.
  QMetaObject::invokeMethod(
      application,
      [weak = std::weak_ptr<Count>(count)] {
        const std::shared_ptr<Count> count = weak.lock();
        if (!count)
          return;
        std::vector<AsyncLatch> due;
        {
          const std::lock_guard lock(count->mutex);
          if (count->running > 0)
            return;  // work started meanwhile: its end releases them
          // Taken out under the lock but set after it, so a coroutine resumed by set() can lock
          // the mutex again through idle() or running().
          due = std::exchange(count->waiters, {});
        }
        for (const AsyncLatch& latch : due)
          latch.set();
      },
      Qt::QueuedConnection);
}

QCoro::Task<void> PoolWork::idle() const {
  const std::shared_ptr<Count> count = count_;
  AsyncLatch latch;
  {
    // Check and registration share one lock; otherwise the last task could leave in between and
    // the latch would never be set.
    const std::lock_guard lock(count->mutex);
    if (count->running == 0)
      co_return;
    count->waiters.push_back(latch);
  }
  co_await latch.wait();
}

bool PoolWork::waitIdle(Millis bound) const {
  std::unique_lock lock(count_->mutex);
  return count_->none.wait_for(lock, bound, [this] { return count_->running == 0; });
}

int PoolWork::running() const {
  const std::lock_guard lock(count_->mutex);
  return count_->running;
}

}  // namespace orvane
