#pragma once

#include <QCoroTask>
#include <exception>
#include <optional>

namespace orvane::testing {

// Runs a task to completion on a nested event loop and returns its result, rethrowing its
// exception. (QCoro::waitFor alone never returns when the awaited task throws.)
template <typename T>
T awaitTask(QCoro::Task<T> task) {
  std::exception_ptr failure;
  auto guarded = [](QCoro::Task<T> inner,
                    std::exception_ptr& error) -> QCoro::Task<std::optional<T>> {
    try {
      co_return co_await std::move(inner);
    } catch (...) {
      error = std::current_exception();
      co_return std::nullopt;
    }
  };
  std::optional<T> result = QCoro::waitFor(guarded(std::move(task), failure));
  if (failure)
    std::rethrow_exception(failure);
  return std::move(*result);
}

inline void awaitTask(QCoro::Task<> task) {
  std::exception_ptr failure;
  auto guarded = [](QCoro::Task<> inner, std::exception_ptr& error) -> QCoro::Task<> {
    try {
      co_await std::move(inner);
    } catch (...) {
      error = std::current_exception();
    }
  };
  QCoro::waitFor(guarded(std::move(task), failure));
  if (failure)
    std::rethrow_exception(failure);
}

}  // namespace orvane::testing
