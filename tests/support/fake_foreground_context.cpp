#include "tests/support/fake_foreground_context.h"

namespace orvane::test {

QCoro::Task<std::optional<ForegroundApp>> FakeForegroundContext::current() {
  ++currentCalls;
  co_await currentOutcome.pass();
  co_return app;
}

void FakeForegroundContext::switchTo(std::optional<ForegroundApp> next) {
  app = std::move(next);
  emit changed(app);
}

}  // namespace orvane::test
