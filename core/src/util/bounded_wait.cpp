/*
 * Awaits a task under a time limit, turning a TimeoutException into a logged warning and false,
 * while any other exception passes through.
 */
#include "core/src/util/bounded_wait.h"

#include "core/src/util/with_timeout.h"

namespace orvane {

QCoro::Task<bool> waitBounded(Scheduler& scheduler, QCoro::Task<void> work, Millis limit,
                              const Logger& log, QString timeoutMessage) {
  try {
    co_await withTimeout(scheduler, std::move(work), limit);
    co_return true;
  } catch (const TimeoutException&) {
    log.warning(timeoutMessage.arg(limit.count()));
    co_return false;
  }
}

}  // namespace orvane
