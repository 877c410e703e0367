#pragma once

#include <QCoroTask>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

#include "core/src/util/async_latch.h"

namespace orvane {

// Coalesces concurrent calls of one operation: the first call starts it, calls made while it
// is pending await the same run, and each caller gets its own copy of the result or the same
// failure. Once the run has finished, the next call starts a new one.
//
//   SharedTask<SessionState> refresh_;
//   QCoro::Task<SessionState> refresh() { return refresh_.run([this] { return doRefresh(); }); }
template <typename T>
class SharedTask {
 public:
  using Factory = std::function<QCoro::Task<T>()>;

  SharedTask() : state_(std::make_shared<State>()) {}
  SharedTask(const SharedTask&) = delete;
  SharedTask& operator=(const SharedTask&) = delete;

  // Joins the pending run, or starts one with `factory` when none is pending.
  QCoro::Task<T> run(Factory factory) {
    std::shared_ptr<Run> current = state_->pending;
    if (!current) {
      current = std::make_shared<Run>();
      state_->pending = current;
      drive(state_, current, std::move(factory));  // finishes on its own; never fails
    }
    return awaitRun(std::move(current));
  }

  bool isPending() const { return state_->pending != nullptr; }

 private:
  using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
  struct Run {
    AsyncLatch finished;
    std::optional<Value> value;
    std::exception_ptr error;
  };
  struct State {
    std::shared_ptr<Run> pending;
  };

  // Holds `factory` for as long as the run lasts: a coroutine lambda's captures live in it.
  static QCoro::Task<void> drive(std::shared_ptr<State> state, std::shared_ptr<Run> run,
                                 Factory factory) {
    try {
      if constexpr (std::is_void_v<T>) {
        co_await factory();
        run->value.emplace();
      } else {
        run->value.emplace(co_await factory());
      }
    } catch (...) {
      run->error = std::current_exception();
    }
    // Cleared before the callers resume, so a caller that calls again starts a new run.
    state->pending.reset();
    run->finished.set();
  }

  static QCoro::Task<T> awaitRun(std::shared_ptr<Run> run) {
    co_await run->finished.wait();
    if (run->error)
      std::rethrow_exception(run->error);
    // A copy made here: QCoro's co_return moves from an lvalue it is given.
    if constexpr (!std::is_void_v<T>)
      co_return T(*run->value);
  }

  std::shared_ptr<State> state_;
};

}  // namespace orvane
