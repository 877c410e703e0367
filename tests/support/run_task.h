#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <exception>
#include <optional>
#include <type_traits>

namespace orvane::test {

namespace detail {

template <typename T>
struct TaskOutcome {
  bool done = false;
  std::exception_ptr error;
  std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> result{};
};

// A coroutine function, not a capturing lambda: a lambda's captures live in the closure object,
// which is gone once the expression that called it ends, while the coroutine is still running.
template <typename T>
QCoro::Task<void> awaitInto(QCoro::Task<T> task, TaskOutcome<T>& outcome, QEventLoop& loop) {
  try {
    if constexpr (std::is_void_v<T>) {
      co_await task;
    } else {
      outcome.result.emplace(co_await task);
    }
  } catch (...) {
    outcome.error = std::current_exception();
  }
  outcome.done = true;
  loop.quit();
}

}  // namespace detail

// Runs a task to completion on a nested event loop and returns its result, rethrowing its
// failure. (QCoro::waitFor loses a failure and then waits forever.) A task that has already
// finished returns at once.
template <typename T>
T runTask(QCoro::Task<T> task) {
  QEventLoop loop;
  detail::TaskOutcome<T> outcome;
  auto runner = detail::awaitInto(std::move(task), outcome, loop);
  if (!outcome.done)
    loop.exec();
  if (outcome.error)
    std::rethrow_exception(outcome.error);
  if constexpr (!std::is_void_v<T>)
    return std::move(*outcome.result);
}

}  // namespace orvane::test
