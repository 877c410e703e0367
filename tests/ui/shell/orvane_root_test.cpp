// The root of the main window's content: the page of each phase, the pushes of its first frame
// and the boot after them, and what each watched input sends again.
#include <gtest/gtest.h>

#include <QLabel>

#include "core/src/settings/memory_settings_store.h"
#include "core/src/settings/ui_language_preference.h"
#include "tests/support/fake_app_paths.h"
#include "tests/support/fake_hotkey_port.h"
#include "tests/support/fake_system_info.h"
#include "tests/support/run_task.h"
#include "tests/support/ui/fake_account_session.h"
#include "tests/support/ui/fake_coordinator.h"
#include "tests/support/wait_until.h"
#include "ui/kit/state/app_context.h"
#include "ui/kit/state/appearance_model.h"
#include "ui/kit/state/process_terminator.h"
#include "ui/kit/state/recording_tray_host.h"
#include "ui/kit/state/ui_language_model.h"
#include "ui/kit/state/updater_host.h"
#include "ui/shell/app_controller.h"
#include "ui/shell/app_menu.h"
#include "ui/shell/orvane_root.h"
#include "ui/shell/window_host.h"

namespace orvane::test {
namespace {

// Records the titles and languages the root sends.
class RecordingAppMenuHost final : public AppMenuHost {
 public:
  QCoro::Task<void> apply(AppMenuTitles titles) override {
    applied.append(titles);
    co_return;
  }
  QCoro::Task<void> setNativeUiLanguage(NativeUiLanguage language) override {
    languages.append(nativeUiLanguageWire(language));
    co_return;
  }
  QList<AppMenuTitles> applied;
  QStringList languages;
};

// An updater whose announcements the test makes.
class AnnouncingUpdaterHost final : public UpdaterHost {
 public:
  QCoro::Task<UpdaterState> read() override { co_return UpdaterState{}; }
  QCoro::Task<void> checkNow(bool) override { co_return; }
  QCoro::Task<void> channelDidChange(bool) override { co_return; }
  void announce(bool configured) {
    UpdaterState state;
    state.isConfigured = configured;
    emit changed(state);
  }
};

class OrvaneRootTest : public ::testing::Test {
 protected:
  explicit OrvaneRootTest(bool languageStored = false) {
    if (languageStored)
      preference.select(LumethUILanguage::en);
    settings.setString(QStringLiteral("lumeth.appearance"), QStringLiteral("light"));
    AppContextServices services{coordinator, settings,  preference, system, paths,
                                clock,       scheduler, hotkeys,    account};
    context = std::make_unique<AppContext>(services, AppContextHosts{&tray, &updater, &terminator},
                                           AppLocale{QStringLiteral("en"), {}, {}});
    AppControllerRuntime runtime;
    runtime.startCoordinator = []() -> QCoro::Task<void> { co_return; };
    runtime.disposeRuntime = []() -> QCoro::Task<void> { co_return; };
    controller = std::make_unique<AppController>(*context, window, std::move(runtime));
  }

  // Builds the root; its pages are labels named after their phase, counted as they are built.
  void buildRoot() {
    RootPages pages;
    pages.languagePage = [this](AppContext&, AppController&, QWidget* parent) -> QWidget* {
      ++languagePages;
      auto* page = new QLabel(QStringLiteral("language"), parent);
      page->setObjectName(QStringLiteral("language-page"));
      return page;
    };
    pages.mainPage = [this](AppContext&, AppController&, QWidget* parent) -> QWidget* {
      ++mainPages;
      auto* page = new QLabel(QStringLiteral("main"), parent);
      page->setObjectName(QStringLiteral("main-page"));
      return page;
    };
    root = std::make_unique<OrvaneRoot>(*context, *controller, menu, std::move(pages),
                                        [this] { ++boots; });
  }

  // Lets the event loop turn a few times: what a zero-delay timer would run has run.
  static void letTheLoopTurn() {
    int turns = 0;
    runTask(waitUntil([&turns] { return ++turns > kTurns; }));
  }
  static constexpr int kTurns = 5;

  // Lets the root's first frame run.
  void firstFrame() {
    runTask(waitUntil([this] { return boots == 1; }));
  }

  QString pageName() const {
    return root->page() == nullptr ? QString() : root->page()->objectName();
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
  RecordingTrayHost tray;
  AnnouncingUpdaterHost updater;
  RecordingProcessTerminator terminator;
  RecordingWindowHost window;
  RecordingAppMenuHost menu;
  std::unique_ptr<AppContext> context;
  std::unique_ptr<AppController> controller;
  std::unique_ptr<OrvaneRoot> root;
  int languagePages = 0;
  int mainPages = 0;
  int boots = 0;
};

class StoredLanguageRootTest : public OrvaneRootTest {
 protected:
  StoredLanguageRootTest() : OrvaneRootTest(true) {}
};

TEST_F(OrvaneRootTest, TheFirstFramePushesTrayBrightnessAndMenuThenBootsOnce) {
  buildRoot();
  EXPECT_EQ(pageName(), QStringLiteral("language-page"));
  // Nothing is pushed and nothing boots before the event loop has run.
  EXPECT_EQ(boots, 0);
  EXPECT_TRUE(menu.applied.isEmpty());
  EXPECT_TRUE(tray.menus.isEmpty());

  firstFrame();
  EXPECT_FALSE(tray.glyphs.isEmpty());
  ASSERT_FALSE(tray.menus.isEmpty());
  // Without the native app shell the menu has no status line.
  EXPECT_NE(tray.menus.last().front().id, QStringLiteral("status"));
  EXPECT_EQ(tray.appearances, QList<bool>{false});
  EXPECT_TRUE(window.calls.contains(QStringLiteral("setBrightness(light)")));
  ASSERT_EQ(menu.applied.size(), 1);
  EXPECT_EQ(menu.applied.front(), appMenuTitles(context->l10n(), false));
  // No language was chosen: the native surfaces follow the system.
  EXPECT_EQ(menu.languages, QStringList{QStringLiteral("system")});

  letTheLoopTurn();
  EXPECT_EQ(boots, 1);
}

TEST_F(OrvaneRootTest, TheChosenLanguageReplacesTheLanguagePageWithTheMainPageOnce) {
  buildRoot();
  firstFrame();
  const QPointer<QWidget> languagePage = root->page();

  runTask(controller->chooseLanguage(LumethUILanguage::en));

  EXPECT_EQ(controller->phase(), AppPhase::running);
  EXPECT_EQ(pageName(), QStringLiteral("main-page"));
  // Starting and running share the one main page.
  EXPECT_EQ(mainPages, 1);
  EXPECT_EQ(languagePages, 1);
  // The language page goes once the event loop runs again, not under its own handler.
  runTask(waitUntil([&] { return languagePage.isNull(); }));
}

TEST_F(StoredLanguageRootTest, AStoredLanguageNeverShowsTheLanguagePage) {
  buildRoot();
  EXPECT_EQ(pageName(), QStringLiteral("main-page"));
  firstFrame();
  EXPECT_EQ(languagePages, 0);
  EXPECT_EQ(menu.languages, QStringList{QStringLiteral("en")});
}

TEST_F(StoredLanguageRootTest, ANewLanguageResendsTrayAndMenuAfterTheNextFrame) {
  buildRoot();
  firstFrame();
  const qsizetype menusBefore = tray.menus.size();

  ASSERT_TRUE(context->uiLanguage().select(LumethUILanguage::zhHans));
  // Not in the same turn of the event loop: the views take the new texts first.
  EXPECT_EQ(menu.applied.size(), 1);
  EXPECT_EQ(tray.menus.size(), menusBefore);

  runTask(waitUntil([&] { return menu.applied.size() == 2; }));
  EXPECT_EQ(menu.applied.back().quit,
            appMenuTitles(AppL10n::forLanguage(LumethUILanguage::zhHans), false).quit);
  EXPECT_NE(menu.applied.back().quit, menu.applied.front().quit);
  EXPECT_EQ(menu.languages.back(), QStringLiteral("zh-Hans"));
  ASSERT_GT(tray.menus.size(), menusBefore);
  EXPECT_EQ(
      tray.menus.last().front().label,
      AppL10n::forLanguage(LumethUILanguage::zhHans).string(QStringLiteral("trayShowMainWindow")));
}

TEST_F(StoredLanguageRootTest, OnlyAChangedUpdaterConfigurationResendsTheMenu) {
  buildRoot();
  firstFrame();
  ASSERT_EQ(menu.applied.size(), 1);
  EXPECT_TRUE(menu.applied.front().checkForUpdates.isEmpty());

  updater.announce(false);
  letTheLoopTurn();
  EXPECT_EQ(menu.applied.size(), 1);

  updater.announce(true);
  runTask(waitUntil([&] { return menu.applied.size() == 2; }));
  EXPECT_FALSE(menu.applied.back().checkForUpdates.isEmpty());
}

TEST_F(StoredLanguageRootTest, TheAppearanceReachesTheWindowAndTheTray) {
  buildRoot();
  firstFrame();
  window.calls.clear();

  context->appearance().select(LumethColorScheme::dark);

  EXPECT_EQ(window.calls, QStringList{QStringLiteral("setBrightness(dark)")});
  EXPECT_EQ(tray.appearances.back(), true);
}

}  // namespace
}  // namespace orvane::test
