/*
 * Simulates the entry controller for tests. The asynchronous calls log their name first and then,
 * except for dispose(), wait on an outcome the test controls, so a call shows in the log before it
 * completes. None of them emits changed() by itself; the test does that through emitChanged().
 */
#pragma once

#include "core/src/orchestration/entry_controller.h"
#include "core/src/util/orvane_exception.h"
#include "tests/support/call_log.h"
#include "tests/support/fake_answers.h"

namespace orvane::test {

// Quick-capture entries reduced to their open-task count and the entries created; pendingWork
// can be held. A created entry is answered as given, with `createdReminderStatus` (when set) as
// its reminder's status.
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
  QCoro::Task<EntryItem> create(EntryItem entry, std::function<bool()> isCurrent) override {
    log_.add(QStringLiteral("entries.create"));
    co_await createOutcome.pass();
    // Asked after the wait, so a capture that went stale while createOutcome was pending throws
    // and doesn't reach `created`. An empty isCurrent counts as current.
    if (isCurrent && !isCurrent())
      throw OrvaneException(QStringLiteral("Capture cancelled"));
    // An entry without a task or a reminder passes through untouched, even when a status is set.
    if (createdReminderStatus && entry.task && entry.task->reminder)
      entry.task->reminder->status = *createdReminderStatus;
    created << entry;
    co_return entry;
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
  QList<EntryItem> created;
  std::optional<EntryReminderStatus> createdReminderStatus;
  FakeOutcome createOutcome;
  FakeOutcome loadOutcome;
  FakeOutcome reconcileOutcome;
  FakeOutcome pendingWorkOutcome;

 private:
  CallLog& log_;
};

}  // namespace orvane::test
