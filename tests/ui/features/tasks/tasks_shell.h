#pragma once

#include <memory>

#include "core/src/settings/memory_settings_store.h"
#include "core/src/settings/ui_language_preference.h"
#include "tests/support/fake_app_paths.h"
#include "tests/support/fake_hotkey_port.h"
#include "tests/support/fake_reminder_port.h"
#include "tests/support/fake_system_info.h"
#include "tests/support/run_task.h"
#include "tests/support/ui/fake_account_session.h"
#include "tests/support/ui/fake_coordinator.h"
#include "tests/support/ui/ui_fixtures.h"
#include "ui/app/runtime/app_context.h"
#include "ui/app/shell/updater_host.h"

namespace orvane::test {

// The application context of the tasks screens: the fake coordinator with its real entry
// controller over a temporary folder and a fake reminder scheduler, the clock at the
// reference time.
struct TasksShell {
  explicit TasksShell(LumethUILanguage language = LumethUILanguage::en) {
    clock.setNow(fixtures::referenceTime());
    settings.setString(QStringLiteral("lumeth.ui.language"), lumethUILanguageName(language));
    const bool english = language == LumethUILanguage::en;
    context = std::make_unique<AppContext>(
        AppContextServices{coordinator, settings, preference, system, paths, clock, scheduler,
                           hotkeys, account},
        AppContextHosts{nullptr, &updater, nullptr},
        AppLocale{english ? QStringLiteral("en") : QStringLiteral("zh"),
                  {},
                  english ? QStringLiteral("GB") : QStringLiteral("CN")});
    runTask(coordinator.entries().load());
  }

  // Stores the entries as they are: reminder statuses stay, the scheduler is not asked.
  void seed(const QList<EntryItem>& entries) {
    reminders.statuses.failAlways(OrvaneException(QStringLiteral("not asked in this test")));
    for (const EntryItem& entry : entries)
      runTask(coordinator.entries().create(entry));
  }

  FakeScheduler scheduler;
  FakeClock clock{scheduler};
  FakeReminderPort reminders;
  FakeCoordinator coordinator{clock, scheduler, &reminders};
  MemorySettingsStore settings;
  UILanguagePreference preference{settings};
  FakeSystemInfo system;
  FakeAppPaths paths;
  FakeHotkeyPort hotkeys;
  FakeAccountSession account;
  NoUpdaterHost updater;
  std::unique_ptr<AppContext> context;
};

}  // namespace orvane::test
