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
#include "ui/app/runtime/app_context.h"
#include "ui/app/shell/updater_host.h"

namespace orvane::test {

// An application context over fakes for the views: the coordinator publishes what a
// test gives, the settings live in memory, the updater announces what a test tells it (the
// host without an updater unless a test gives one).
struct FakeAppContext {
  explicit FakeAppContext(LumethUILanguage language = LumethUILanguage::en, bool degraded = false,
                          std::optional<LocalizedMessage> startupMessage = std::nullopt,
                          UpdaterHost* updaterHost = nullptr) {
    settings.setString(QStringLiteral("lumeth.ui.language"), lumethUILanguageName(language));
    AppContextServices services{coordinator, settings,  preference, system, paths,
                                clock,       scheduler, hotkeys,    account};
    services.degraded = degraded;
    services.startupMessage = std::move(startupMessage);
    context = std::make_unique<AppContext>(
        services, AppContextHosts{nullptr, updaterHost ? updaterHost : &updater, nullptr},
        AppLocale{language == LumethUILanguage::en ? QStringLiteral("en") : QStringLiteral("zh"),
                  {},
                  language == LumethUILanguage::en ? QStringLiteral("GB") : QStringLiteral("CN")});
  }

  FakeScheduler scheduler;
  FakeClock clock{scheduler};
  FakeCoordinator coordinator{clock, scheduler};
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
