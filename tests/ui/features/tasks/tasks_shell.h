#pragma once

#include "tests/support/fake_reminder_port.h"
#include "tests/support/run_task.h"
#include "tests/support/ui/fake_app_context.h"
#include "tests/support/ui/ui_fixtures.h"

namespace orvane::test {

// The application context of the tasks screens: the fake coordinator with its real entry
// controller over a temporary folder and a fake reminder scheduler, the clock at the
// reference time, the entries loaded.
struct TasksShell {
  explicit TasksShell(LumethUILanguage language = LumethUILanguage::en)
      : app(language, false, std::nullopt, &reminders),
        coordinator(app.coordinator),
        clock(app.clock),
        context(app.context.get()) {
    clock.setNow(fixtures::referenceTime());
    runTask(coordinator.entries().load());
  }

  // Stores the entries as they are: reminder statuses stay, the scheduler is not asked.
  void seed(const QList<EntryItem>& entries) {
    reminders.statuses.failAlways(OrvaneException(QStringLiteral("not asked in this test")));
    for (const EntryItem& entry : entries)
      runTask(coordinator.entries().create(entry));
  }

  FakeReminderPort reminders;
  FakeAppContext app;
  FakeCoordinator& coordinator;
  FakeClock& clock;
  AppContext* context;
};

}  // namespace orvane::test
