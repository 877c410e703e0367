#pragma once

#include <QCoroTask>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

#include "core/src/util/async_latch.h"
#include "core/src/util/orvane_exception.h"
#include "core/src/util/scheduler.h"

namespace orvane {

class TimeoutException : public OrvaneException {
 public:
  explicit TimeoutException(Millis timeout)
      : OrvaneException(QStringLiteral("timed out after %1 ms").arg(timeout.count())),
        timeout_(timeout) {}
  Millis timeout() const { return timeout_; }
  QString toString() const override { return QStringLiteral("TimeoutException: ") + message(); }

 private:
  Millis timeout_;
};

namespace detail {

template <typename T>
struct TimeoutRace {
  using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
  AsyncLatch decided;
  bool timedOut = false;
  std::optional<Value> value;
  std::exception_ptr error;
};

// Owns the inner task until it finishes. A result or failure that comes after the time-out
// is dropped: nobody waits for it any more.
template <typename T>
QCoro::Task<void> awaitInner(QCoro::Task<T> task, std::shared_ptr<TimeoutRace<T>> race) {
  try {
    if constexpr (std::is_void_v<T>) {
      co_await task;
      if (!race->timedOut)
        race->value.emplace();
    } else {
      auto value = co_await task;
      if (!race->timedOut)
        race->value.emplace(std::move(value));
    }
  } catch (...) {
    if (!race->timedOut)
      race->error = std::current_exception();
  }
  race->decided.set();
}

}  // namespace detail

// Awaits `task` for at most `timeout`: gives its result or rethrows its failure, or throws
// TimeoutException when the time runs out first. The inner work is not stopped by a time-out;
// cancel its token to stop it.
template <typename T>
QCoro::Task<T> withTimeout(Scheduler& scheduler, QCoro::Task<T> task, Millis timeout) {
  auto race = std::make_shared<detail::TimeoutRace<T>>();
  detail::awaitInner(std::move(task), race);  // finishes on its own; never fails
  if (!race->decided.isSet()) {
    // `scheduler` is used only here, before the first suspension.
    auto timer = scheduler.after(timeout, [race] {
      if (race->decided.isSet())
        return;
      race->timedOut = true;
      race->decided.set();
    });
    co_await race->decided.wait();
    timer->cancel();
  }
  if (race->timedOut)
    throw TimeoutException(timeout);
  if (race->error)
    std::rethrow_exception(race->error);
  if constexpr (!std::is_void_v<T>)
    co_return std::move(*race->value);
}

}  // namespace orvane
