#pragma once

#include <memory>
#include <optional>

#include "core/src/settings/memory_settings_store.h"
#include "core/src/settings/ui_language_preference.h"
#include "tests/support/fake_app_paths.h"
#include "tests/support/fake_hotkey_port.h"
#include "tests/support/fake_system_info.h"
#include "tests/support/ui/fake_account_session.h"
#include "tests/support/ui/fake_coordinator.h"
#include "tests/support/ui/fake_file_actions.h"
#include "ui/kit/state/app_context.h"
#include "ui/kit/state/updater_host.h"
#include "ui/kit/theme/motion_policy.h"

namespace orvane::test {

// Records an address the application asked to open in the browser.
inline QCoro::Task<void> recordOpenedUrl(QStringList* opened, QString url) {
  opened->append(std::move(url));
  co_return;
}

// An application context over fakes for the views: the coordinator publishes what a
// test gives, the settings live in memory, the updater announces what a test tells it (the
// host without an updater unless a test gives one). The coordinator's entry controller reaches
// the system's reminders through `reminders` when given.
struct FakeAppContext {
  explicit FakeAppContext(LumethUILanguage language = LumethUILanguage::en, bool degraded = false,
                          std::optional<LocalizedMessage> startupMessage = std::nullopt,
                          ReminderPort* reminders = nullptr, UpdaterHost* updaterHost = nullptr,
                          SpeechRecognizer* speechRecognizer = nullptr)
      : coordinator{clock, scheduler, reminders} {
    settings.setString(QStringLiteral("lumeth.ui.language"), lumethUILanguageName(language));
    AppContextServices services{coordinator, settings,  preference, system, paths,
                                clock,       scheduler, hotkeys,    account};
    services.degraded = degraded;
    services.speechRecognizer = speechRecognizer;
    services.startupMessage = std::move(startupMessage);
    services.openUrl = [this](QString url) { return recordOpenedUrl(&openedUrls, std::move(url)); };
    services.files = files.actions();
    context = std::make_unique<AppContext>(
        services, AppContextHosts{nullptr, updaterHost ? updaterHost : &updater, nullptr},
        AppLocale{language == LumethUILanguage::en ? QStringLiteral("en") : QStringLiteral("zh"),
                  {},
                  language == LumethUILanguage::en ? QStringLiteral("GB") : QStringLiteral("CN")});
    // Decorations stand still, so that screenshots are steady and settle at once; a test of
    // an animation allows it.
    context->motion().setAnimationsAllowed(false);
  }

  FakeScheduler scheduler;
  FakeClock clock{scheduler};
  FakeCoordinator coordinator;
  MemorySettingsStore settings;
  UILanguagePreference preference{settings};
  FakeSystemInfo system;
  FakeAppPaths paths;
  FakeHotkeyPort hotkeys;
  FakeAccountSession account;
  NoUpdaterHost updater;
  FakeFileActions files;
  // The addresses given to openUrl, in order.
  QStringList openedUrls;
  std::unique_ptr<AppContext> context;
};

}  // namespace orvane::test
