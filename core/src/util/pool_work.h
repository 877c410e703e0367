#pragma once

#include <QCoroTask>
#include <QFuture>
#include <QPromise>
#include <QRunnable>
#include <QThreadPool>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "core/src/util/scheduler.h"

namespace orvane {

// The work one owner (a store) started on the global thread pool, counted from its start until
// it is wholly over on its thread: its function has returned and everything it held has been let
// go there. So the owner can wait for all of it: idle() before a quit or a test's end, waitIdle()
// at its own end; nothing of it then still runs on the pool. Copies share the count. The
// functions must not wait for the thread that waits for them.
class PoolWork {
 public:
  PoolWork();

  // Runs `function` on the global thread pool, like QtConcurrent::run; a failure it throws
  // reaches the future.
  template <typename Function>
  QFuture<std::invoke_result_t<Function>> run(Function function) const;

  // Completes once none of the work runs (at once when none does). Call on the thread of the
  // application's event loop.
  QCoro::Task<void> idle() const;
  // Blocks for at most `bound` until none of the work runs; false when some still does.
  bool waitIdle(Millis bound) const;
  int running() const;

 private:
  struct Count;
  template <typename Result, typename Function>
  class Task;
  std::shared_ptr<Count> count_;

  static void enter(Count& count);
  // The last thing a task does on its thread.
  static void leave(std::shared_ptr<Count> count);
};

template <typename Result, typename Function>
class PoolWork::Task final : public QRunnable {
 public:
  Task(Function function, std::shared_ptr<Count> count)
      : function_(std::move(function)), count_(std::move(count)) {
    promise_->start();
  }
  QFuture<Result> future() const { return promise_->future(); }

  void run() override {
    try {
      if constexpr (std::is_void_v<Result>) {
        (*function_)();
      } else {
        promise_->addResult((*function_)());
      }
    } catch (...) {
      promise_->setException(std::current_exception());
    }
    promise_->finish();
    // What the function held goes on this thread, before the work counts as over; the pool
    // deletes this object after run(), with nothing left in it.
    function_.reset();
    promise_.reset();
    leave(std::move(count_));
  }

 private:
  std::optional<Function> function_;
  std::optional<QPromise<Result>> promise_{std::in_place};
  std::shared_ptr<Count> count_;
};

template <typename Function>
QFuture<std::invoke_result_t<Function>> PoolWork::run(Function function) const {
  using Result = std::invoke_result_t<Function>;
  enter(*count_);
  auto* task = new Task<Result, Function>(std::move(function), count_);
  QFuture<Result> future = task->future();
  QThreadPool::globalInstance()->start(task);
  return future;
}

}  // namespace orvane
