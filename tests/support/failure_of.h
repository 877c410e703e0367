#pragma once

#include <QCoroTask>
#include <optional>

#include "tests/support/run_task.h"

namespace orvane::test {

// Awaits `task` and gives the failure of type E it ended with, or none when it succeeded.
// Failures of other types pass through.
template <typename E, typename T>
QCoro::Task<std::optional<E>> awaitFailure(QCoro::Task<T> task) {
  try {
    co_await task;
  } catch (const E& error) {
    co_return error;
  }
  co_return std::nullopt;
}

// Runs `task` to its end and gives its failure of type E, or none when it succeeded.
template <typename E, typename T>
std::optional<E> failureOf(QCoro::Task<T> task) {
  return runTask(awaitFailure<E>(std::move(task)));
}

}  // namespace orvane::test
