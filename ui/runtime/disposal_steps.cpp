#include "ui/runtime/disposal_steps.h"

#include <exception>

namespace orvane {

QCoro::Task<void> runDisposalSteps(QList<DisposalStep> steps, Logger log) {
  std::exception_ptr first;
  for (const DisposalStep& step : steps) {
    log.fine(QStringLiteral("disposing ") + step.name);
    try {
      auto running = step.run();
      co_await running;
    } catch (const std::exception& error) {
      log.severe(step.name + QStringLiteral(" failed"), QString::fromUtf8(error.what()));
      if (!first)
        first = std::current_exception();
    }
  }
  if (first)
    std::rethrow_exception(first);
}

QCoro::Task<void> runNow(std::function<void()> work) {
  work();
  co_return;
}

}  // namespace orvane
