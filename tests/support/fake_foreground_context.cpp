/*
 * Counts each query for the foreground application, waits for the scripted outcome and then
 * answers with what `app` holds at that moment, so a switchTo() during the wait shows in the
 * answer.
 */
#include "tests/support/fake_foreground_context.h"

namespace orvane::test {

QCoro::Task<std::optional<ForegroundApp>> FakeForegroundContext::current() {
  ++currentCalls;
  co_await currentOutcome.pass();
  co_return std::optional<ForegroundApp>(app);  // a copy: see FakeAnswers::next
}

void FakeForegroundContext::switchTo(std::optional<ForegroundApp> next) {
  app = std::move(next);
  emit changed(app);
}

}  // namespace orvane::test
