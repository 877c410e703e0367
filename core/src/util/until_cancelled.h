#pragma once

#include <QCoroTask>
#include <memory>

#include "core/src/util/cancellation_token.h"
#include "core/src/util/with_timeout.h"

namespace orvane {

// Awaits `task` until `token` is cancelled: gives its result or rethrows its failure, or throws
// OperationCancelledException when the token is cancelled while the task still runs. A task
// that has already finished gives its result even with a cancelled token. The inner work is
// not stopped by the cancel: whoever gave it up decides what becomes of it.
template <typename T>
QCoro::Task<T> untilCancelled(QCoro::Task<T> task, CancellationToken token) {
  auto race = std::make_shared<detail::TimeoutRace<T>>();
  detail::awaitInner(std::move(task), race);  // finishes on its own; never fails
  if (!race->decided.isSet()) {
    const CancellationToken::Subscription subscription = token.onCancelled([race] {
      if (race->decided.isSet())
        return;
      race->timedOut = true;
      race->decided.set();
    });
    co_await race->decided.wait();
  }
  if (race->timedOut)
    throw OperationCancelledException();
  if (race->error)
    std::rethrow_exception(race->error);
  if constexpr (!std::is_void_v<T>)
    co_return std::move(*race->value);
}

}  // namespace orvane
