// The application context over fakes: the models it builds follow their sources, and the texts
// it hands out follow the interface language.
#include <gtest/gtest.h>

#include "core/src/settings/memory_settings_store.h"
#include "core/src/settings/ui_language_preference.h"
#include "tests/support/fake_app_paths.h"
#include "tests/support/fake_hotkey_port.h"
#include "tests/support/fake_system_info.h"
#include "tests/support/qt_printers.h"
#include "tests/support/ui/fake_account_session.h"
#include "tests/support/ui/fake_coordinator.h"
#include "ui/kit/state/account_model.h"
#include "ui/kit/state/app_context.h"
#include "ui/kit/state/appearance_model.h"
#include "ui/kit/state/coordinator_state_model.h"
#include "ui/kit/state/process_terminator.h"
#include "ui/kit/state/recording_tray_host.h"
#include "ui/kit/state/shortcut_recorder_controller.h"
#include "ui/kit/state/ui_language_model.h"
#include "ui/kit/state/updater_host.h"
#include "ui/kit/state/updater_model.h"

namespace orvane::test {
namespace {

// Members are built top to bottom and destroyed in reverse. The scheduler comes before the clock,
// both come before the coordinator, and the context comes last because it is built from the fakes
// above it. Moving it up would hand it members that do not exist yet.
class AppContextTest : public ::testing::Test {
 protected:
  FakeScheduler scheduler;
  FakeClock clock{scheduler};
  FakeCoordinator coordinator{clock, scheduler};
  MemorySettingsStore settings;
  UILanguagePreference preference{settings};
  FakeSystemInfo system;
  FakeAppPaths paths;
  FakeHotkeyPort hotkeys;
  FakeAccountSession account;
  // The empty braces install no hosts, so the context has to supply its own tray, updater and
  // terminator, which the last test relies on. The locale pairs English with region GB, so that a
  // region kept from the system can be told from a default.
  AppContext context{AppContextServices{coordinator, settings, preference, system, paths, clock,
                                        scheduler, hotkeys, account},
                     {},
                     AppLocale{QStringLiteral("en"), {}, QStringLiteral("GB")}};
};

TEST_F(AppContextTest, TextsFollowTheInterfaceLanguage) {
  // Before a choice the English system's language applies.
  EXPECT_EQ(context.l10n().string(QStringLiteral("uiReady")), QStringLiteral("Ready"));
  context.uiLanguage().select(LumethUILanguage::zhHans);
  EXPECT_EQ(context.l10n().string(QStringLiteral("uiReady")), QStringLiteral("就绪"));
  context.uiLanguage().select(LumethUILanguage::en);
  EXPECT_EQ(context.l10n().string(QStringLiteral("uiReady")), QStringLiteral("Ready"));
  // The region belongs to the system locale, not to the language choice, so two switches leave GB
  // in place.
  EXPECT_EQ(context.uiLanguage().locale().regionCode, QStringLiteral("GB"));
}

TEST_F(AppContextTest, ModelsFollowTheirSources) {
  // No event loop runs between publishing and checking, so the model must have taken over the new
  // state by the time publish() returns.
  coordinator.publish([](OrvaneCoordinatorState& s) { s.activeSection = NavSection::tasks; });
  EXPECT_EQ(context.coordinatorState().activeSection(), NavSection::tasks);

  // This writes to the store directly, past the appearance model, which must notice it by itself.
  settings.setString(QStringLiteral("lumeth.appearance"), QStringLiteral("light"));
  EXPECT_EQ(context.appearance().scheme(), LumethColorScheme::light);

  SessionState signedIn;
  signedIn.auth = AuthStateSignedIn{};
  account.publish(signedIn);
  EXPECT_TRUE(context.account().state().isSignedIn());

  // A recorder made now sees the latest state.
  coordinator.publish(
      [](OrvaneCoordinatorState& s) { s.capturingShortcutIntent = ShortcutIntent::voiceInput; });
  // rowFor() without an argument gives the voice input row, the one whose capture was just
  // published.
  EXPECT_TRUE(context.shortcutRecorder().rowFor().capturing);
  EXPECT_FALSE(context.degraded());
}

TEST_F(AppContextTest, HostsLeftOutAreRecordingStandInsAndInstalledOnesAreUsed) {
  // Without installed hosts: the tray records, the updater is unconfigured, quitting counts.
  ASSERT_NE(dynamic_cast<RecordingTrayHost*>(&context.trayHost()), nullptr);
  EXPECT_FALSE(context.updater().state().isConfigured);
  // The request has to stop in the model: while the updater is unconfigured, the host's list of
  // checks stays empty.
  context.updater().checkNow();
  EXPECT_TRUE(dynamic_cast<NoUpdaterHost&>(context.updaterHost()).checks.isEmpty());
  context.processTerminator().terminate();
  EXPECT_EQ(dynamic_cast<RecordingProcessTerminator&>(context.processTerminator()).calls, 1);

  RecordingTrayHost tray;
  NoUpdaterHost updater;
  RecordingProcessTerminator terminator;
  // A second context over the same fakes. The three hosts are passed as plain pointers to locals
  // declared before it, so they outlive it.
  AppContext installed{AppContextServices{coordinator, settings, preference, system, paths, clock,
                                          scheduler, hotkeys, account},
                       AppContextHosts{&tray, &updater, &terminator},
                       AppLocale{QStringLiteral("en"), {}, QStringLiteral("GB")}};
  EXPECT_EQ(&installed.trayHost(), &tray);
  EXPECT_EQ(&installed.updaterHost(), &updater);
  installed.processTerminator().terminate();
  EXPECT_EQ(terminator.calls, 1);
  UpdaterState announced;
  announced.isConfigured = true;
  announced.canCheckForUpdates = true;
  // The host's signal is raised by hand, and the model must take over the whole announced state,
  // not just the configured flag.
  emit updater.changed(announced);
  EXPECT_EQ(installed.updater().state(), announced);
}

}  // namespace
}  // namespace orvane::test
