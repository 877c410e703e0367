#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include "tests/support/fake_answers.h"

namespace orvane::test {

// For fakes whose calls a test keeps pending: each call is recorded by name as it is made, then
// waits while `gate` is held.
struct HeldCalls {
  QStringList calls;
  FakeOutcome gate;

  QCoro::Task<void> pass(QString name) {
    calls << name;
    co_await gate.pass();
  }
};

}  // namespace orvane::test
