/*
 * Runs shutdown work step by step, so that neither a failing step nor, with boundedStep(), a slow
 * one holds up the rest.
 */
#include "ui/runtime/disposal_steps.h"

#include <exception>

#include "core/src/util/with_timeout.h"

namespace orvane {

// `steps` is taken by value, so the coroutine owns the list and `step` stays valid across each
// suspension.
QCoro::Task<void> runDisposalSteps(QList<DisposalStep> steps, Logger log) {
  std::exception_ptr first;
  for (const DisposalStep& step : steps) {
    log.fine(QStringLiteral("disposing ") + step.name);
    try {
      auto running = step.run();
      co_await running;
    } catch (const std::exception& error) {
      log.severe(step.name + QStringLiteral(" failed"), QString::fromUtf8(error.what()));
      // If steps 2 and 4 fail, both are logged, but only the exception of step 2 is kept.
      if (!first)
        first = std::current_exception();
    }
  }
  if (first)
    std::rethrow_exception(first);
}

QCoro::Task<void> boundedStep(Scheduler& scheduler, QString name, QCoro::Task<void> work,
                              Millis limit, Logger log) {
  try {
    co_await withTimeout(scheduler, std::move(work), limit);
  } catch (const TimeoutException&) {
    log.warning(QStringLiteral("quit step \"") + name + QStringLiteral("\" exceeded ") +
                QString::number(limit.count()) + QStringLiteral("ms; abandoning it"));
  }
}

// A QCoro task starts eagerly: `work` has run before the caller gets the task, and its exception
// surfaces when the task is awaited.
QCoro::Task<void> runNow(std::function<void()> work) {
  work();
  co_return;
}

}  // namespace orvane
