#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <optional>
#include <utility>

namespace orvane {

// Runs blocking audio work (encoding, mixing) on a pooled worker thread and awaits it on the
// caller's event loop. The work's own exception reaches the awaiting coroutine unchanged:
// it is carried back as a value, so QtConcurrent never wraps it. Callers pass a named
// function object: GCC 12 destroys temporaries of a co_await expression twice.
template <typename Work>
auto runAudioWork(Work work) -> QCoro::Task<decltype(work())> {
  using Result = decltype(work());
  struct Outcome {
    std::optional<Result> value;
    std::exception_ptr error;
  };
  // Named, not temporary: GCC 12 destroys temporaries of a co_await expression twice.
  QFuture<Outcome> future = QtConcurrent::run([work = std::move(work)]() mutable {
    Outcome result;
    try {
      result.value.emplace(work());
    } catch (...) {
      result.error = std::current_exception();
    }
    return result;
  });
  Outcome outcome = co_await future;
  if (outcome.error)
    std::rethrow_exception(outcome.error);
  co_return std::move(*outcome.value);
}

}  // namespace orvane
