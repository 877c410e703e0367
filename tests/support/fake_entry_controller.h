#pragma once

#include "core/src/orchestration/entry_controller.h"
#include "tests/support/call_log.h"
#include "tests/support/fake_answers.h"

namespace orvane::test {

// Quick-capture entries reduced to their open-task count; pendingWork can be held.
class FakeEntryController final : public EntryController {
  Q_OBJECT

 public:
  explicit FakeEntryController(CallLog& log) : log_(log) {}

  int openTaskCount() const override { return openTasks; }
  QCoro::Task<void> load() override {
    log_.add(QStringLiteral("entries.load"));
    co_await loadOutcome.pass();
  }
  QCoro::Task<void> reconcile() override {
    log_.add(QStringLiteral("entries.reconcile"));
    co_await reconcileOutcome.pass();
  }
  QCoro::Task<void> pendingWork() override {
    log_.add(QStringLiteral("entries.pendingWork"));
    co_await pendingWorkOutcome.pass();
  }
  QCoro::Task<void> dispose() override {
    log_.add(QStringLiteral("entries.dispose"));
    co_return;
  }

  void emitChanged() { emit changed(); }

  int openTasks = 0;
  FakeOutcome loadOutcome;
  FakeOutcome reconcileOutcome;
  FakeOutcome pendingWorkOutcome;

 private:
  CallLog& log_;
};

}  // namespace orvane::test
