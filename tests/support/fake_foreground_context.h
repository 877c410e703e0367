#pragma once

#include "core/src/ports/foreground_context.h"
#include "tests/support/fake_answers.h"

namespace orvane::test {

// The foreground application is `app`; switchTo() changes it and emits changed().
class FakeForegroundContext final : public ForegroundContext {
 public:
  QCoro::Task<std::optional<ForegroundApp>> current() override;

  void switchTo(std::optional<ForegroundApp> next);

  std::optional<ForegroundApp> app;
  FakeOutcome currentOutcome;
  int currentCalls = 0;
};

}  // namespace orvane::test
