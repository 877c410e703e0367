// Screenshots of the settings page in the main window, from realistic states, light and dark,
// English and Chinese: the page scrolled through its groups, a capture in progress, the native
// table, the explanation sheet and the clear-history confirmation.
#include <gtest/gtest.h>
#include <QScrollBar>
#include <QTest>

#include "tests/support/run_task.h"
#include "tests/support/ui/main_window_shot.h"
#include "tests/support/ui/ui_fixtures.h"
#include "tests/support/wait_until.h"
#include "ui/features/settings/help_section.h"
#include "ui/features/settings/permissions_section.h"
#include "ui/features/settings/privacy_section.h"
#include "ui/features/settings/settings_page.h"
#include "ui/features/settings/shortcut_section.h"
#include "ui/kit/widgets/orvane_secondary_button.h"
#include "ui/shell/root_pages.h"

namespace orvane {
namespace {

using M = HotkeyModifier;

// The test for the native table spells its chords as lists of these caps, so Ctrl+Space becomes
// two tokens.
KeyCapToken literal(const char* text) {
  return KeyCapToken{KeyCapTokenKind::literal, QString::fromUtf8(text), 0};
}

// The main window at the settings section over a signed-in account with a week of records.
class ShotWindow : public test::MainWindowShot {
 public:
  // Publishes the whole starting state before buildView, so the view is built over filled data. A
  // test's own change runs after this constructor and reaches the finished view through the same
  // publish and changed calls.
  explicit ShotWindow(const test::ShotContext& shot) : MainWindowShot(shot) {
    shell.system.buildValue.appVersion = QStringLiteral("2.3.0");
    shell.system.buildValue.buildNumber = QStringLiteral("45");
    shell.system.buildValue.releaseChannel = QStringLiteral("beta");
    UpdaterState updater;
    updater.isConfigured = true;
    updater.canCheckForUpdates = true;
    emit shell.updater.changed(updater);
    // Picks the fourth fixture entry by position, so reordering that list changes what the
    // permissions group shows.
    const PermissionState permissions = test::fixtures::permissionStates()[3].second;
    shell.coordinator.publish([&](OrvaneCoordinatorState& s) {
      s.activeSection = NavSection::settings;
      s.signedIn = true;
      s.history = SharedList<HistoryRecord>::of(test::fixtures::dictations(shot.language));
      s.permissions = permissions;
      // Has to follow the assignment of the whole permissions value, which would otherwise
      // overwrite it.
      s.permissions.notifications = NotificationPermissionStatus::notDetermined;
      s.hotkeyRuntimeState = HotkeyRuntimeState::partial;
      // The bindings are positional: voice input, meeting, quick capture. Ctrl+Alt+K in the middle
      // is a custom chord of the kind that draws the AltGr warning on Linux and Windows.
      s.shortcutBindings = Shared<BindingTable>::of(BindingTable{
          ShortcutBinding{StoredChord::keyed(QStringLiteral("AltRight"))},
          ShortcutBinding{StoredChord::keyed(QStringLiteral("KeyK"), {M::control, M::alt})},
          ShortcutBinding{StoredChord::keyed(QStringLiteral("KeyA"), {M::alt})}});
      HotkeyRegistrationSnapshot registration;
      registration.state = HotkeyRuntimeState::partial;
      // The loop assigns whole entries, so the conflict on quick capture has to be set after it.
      // One conflict among registered shortcuts agrees with the partial state above.
      for (ShortcutIntent intent : settingsShortcutIntents())
        registration.statuses[intent] = {intent, HotkeyRegistrationStatus::registered, {}, {}};
      registration.statuses[ShortcutIntent::quickCapture].status =
          HotkeyRegistrationStatus::conflict;
      s.hotkeyRegistration = Shared<HotkeyRegistrationSnapshot>::of(registration);
    });
    MainWindowViewOptions options;
    options.titleBarInset = 0;
    buildView(shot.theme, options);
  }

  // Gives null when the current page is not the settings page. The constructor selects the
  // settings section, and the callers rely on that without checking.
  SettingsPage* page() const { return qobject_cast<SettingsPage*>(view->page()); }
};

// The cast is unchecked. It holds because the factory in capture creates nothing but ShotWindow
// objects.
SettingsPage* pageOf(QWidget& window) {
  return static_cast<ShotWindow&>(window).page();
}

// Scrolls the page so that `widget` starts near the top.
void scrollTo(QWidget& window, QWidget* (*target)(SettingsPage&)) {
  SettingsPage* page = pageOf(window);
  QWidget* widget = target(*page);
  // Measured inside the scrolled content and not the viewport, so the result does not depend on
  // the current scroll offset.
  const int top = widget->mapTo(page->widget(), QPoint(0, 0)).y();
  // Leaves 24 pixels above the widget: one at 600 scrolls the page to 576. The scroll bar clamps
  // values outside its range, so a widget at 10 gives -14 and ends at 0.
  page->verticalScrollBar()->setValue(top - 24);
  // Lets pending layout and paint events run, so the shot shows the page after the scroll.
  QCoreApplication::processEvents();
}

// Each test names a case and supplies up to two hooks: a change to the published state, and a
// prepare step that works on the widgets.
class SettingsScreenshotTest : public ::testing::Test {
 protected:
  // Two themes in two languages make four shots. The check is an EXPECT, so a test with two
  // captures still takes the second when the first fails.
  void expectShots(const QStringList& shots) { EXPECT_TRUE(test::fourShotsWritten(shots)); }
  // The change hook runs in the factory, once for every window and right after it is built. The
  // prepare hook goes to the runner and suits work that needs a visible page, such as scrolling or
  // opening a sheet.
  QStringList capture(const QString& caseName, const std::function<void(ShotWindow&)>& change = {},
                      const test::ScreenshotRunner::Prepare& prepare = {},
                      QSize size = QSize(1280, 880)) {
    return runner.captureAll(
        QStringLiteral("settings"), caseName, size,
        [change](const test::ShotContext& shot) {
          auto window = std::make_unique<ShotWindow>(shot);
          // The hook is empty by default, and calling an empty std::function throws.
          if (change)
            change(*window);
          return window;
        },
        test::ShotLanguages::both, prepare);
  }

  test::ScreenshotRunner runner;
};

TEST_F(SettingsScreenshotTest, PageTopWithTheLocalTable) {
  expectShots(capture(QStringLiteral("top")));
}

TEST_F(SettingsScreenshotTest, PageMiddle) {
  expectShots(capture(QStringLiteral("middle"), {}, [](QWidget& window) {
    scrollTo(window, [](SettingsPage& page) -> QWidget* { return page.permissions(); });
  }));
}

// The window at its minimum size: the language row (its note gone on Linux) and the
// permissions group with the Linux rows.
TEST_F(SettingsScreenshotTest, PageTopAndMiddleAtTheMinimumSize) {
  // The -min names keep these shots apart from the ones taken at the default 1280 by 880.
  expectShots(capture(QStringLiteral("top-min"), {}, {}, QSize(1080, 720)));
  expectShots(capture(
      QStringLiteral("middle-min"), {},
      [](QWidget& window) {
        scrollTo(window, [](SettingsPage& page) -> QWidget* { return page.permissions(); });
      },
      QSize(1080, 720)));
}

TEST_F(SettingsScreenshotTest, PageBottom) {
  expectShots(capture(QStringLiteral("bottom"), {}, [](QWidget& window) {
    SettingsPage* page = pageOf(window);
    // The maximum depends on the window size and the text, so it is read from each live page.
    page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
  }));
}

// The foot with an update found: its button leads to the download page on Linux.
TEST_F(SettingsScreenshotTest, PageBottomWithAnUpdate) {
  expectShots(capture(
      QStringLiteral("bottom-update"),
      [](ShotWindow& window) {
        // The signal carries a complete state, not a difference, so the two flags set in the
        // constructor are repeated here.
        UpdaterState updater;
        updater.isConfigured = true;
        updater.canCheckForUpdates = true;
        updater.availableVersion = QStringLiteral("2.4.0");
        emit window.shell.updater.changed(updater);
      },
      [](QWidget& window) {
        SettingsPage* page = pageOf(window);
        page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        // True only if the button and all its parents are shown, so the test fails instead of
        // quietly keeping a picture without the button.
        EXPECT_TRUE(page->findChild<SettingsFoot*>()->updateButton()->isVisible());
      }));
}

// The foot after a check that found a build without a label, and after one that failed, at the
// least window size: neither says "up to date".
struct FootAfterCheck {
  // Used twice: with its hyphens in the screenshot name, and with underscores in the test name.
  const char* name;
  UpdateCheckResult lastCheck;
  // The build the person skipped, when that is what the check found.
  const char* skipped = nullptr;
};

class SettingsFootShots : public SettingsScreenshotTest,
                          public ::testing::WithParamInterface<FootAfterCheck> {};

TEST_P(SettingsFootShots, SayWhatTheCheckFound) {
  const UpdateCheckResult lastCheck = GetParam().lastCheck;
  const char* skipped = GetParam().skipped;
  expectShots(capture(
      QStringLiteral("bottom-") + QString::fromLatin1(GetParam().name),
      [lastCheck, skipped](ShotWindow& window) {
        UpdaterState updater;
        updater.isConfigured = true;
        updater.canCheckForUpdates = true;
        updater.lastCheck = lastCheck;
        // Only the skipped row gets here. The skipped version and the candidate both carry "200",
        // which ties the skip to that candidate.
        if (skipped) {
          updater.skippedVersion = QString::fromLatin1(skipped);
          updater.candidates = {UpdateCandidate{"200", "2.0.0", true, std::nullopt}};
        }
        emit window.shell.updater.changed(updater);
      },
      [](QWidget& window) {
        SettingsPage* page = pageOf(window);
        page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
      },
      QSize(1080, 720)));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SettingsFootShots,
    ::testing::Values(FootAfterCheck{"newer-build", UpdateCheckResult::updateFound},
                      FootAfterCheck{"check-failed", UpdateCheckResult::failed},
                      FootAfterCheck{"skipped", UpdateCheckResult::skipped, "200"}),
    [](const ::testing::TestParamInfo<FootAfterCheck>& info) {
      // GoogleTest allows only letters, digits and underscores in these names, so "newer-build"
      // becomes "newer_build".
      std::string name = info.param.name;
      std::replace(name.begin(), name.end(), '-', '_');
      return name;
    });

TEST_F(SettingsScreenshotTest, ACaptureInProgress) {
  expectShots(capture(QStringLiteral("capture"), [](ShotWindow& window) {
    window.shell.coordinator.publish(
        [](OrvaneCoordinatorState& s) { s.capturingShortcutIntent = ShortcutIntent::meeting; });
  }));
}

TEST_F(SettingsScreenshotTest, ACaptureThatFoundTheKeyboardTaken) {
  expectShots(capture(QStringLiteral("capture-keyboard-busy"), [](ShotWindow& window) {
    window.shell.coordinator.publish([](OrvaneCoordinatorState& s) {
      // No capture is marked as running, so the meeting row has a failure to show and not the
      // prompt. The chord is empty because none was recorded.
      s.shortcutCaptureFailure = Shared<ShortcutValidationFailure>::of(ShortcutValidationFailure{
          ShortcutValidationError::keyboardBusy, std::nullopt, HostPlatform::linux});
      s.shortcutCaptureFailureIntent = ShortcutIntent::meeting;
    });
  }));
}

TEST_F(SettingsScreenshotTest, TheNativeTable) {
  expectShots(capture(
      QStringLiteral("native"),
      [](ShotWindow& window) {
        // The presets are in place before the publish that turns on the native table, so they are
        // ready when the page reacts to it.
        window.shell.coordinator.presetOptions = {
            NativePresetOption{
                QStringLiteral("p-1"), {literal("Ctrl"), literal("Space")}, {}, false},
            NativePresetOption{QStringLiteral("p-2"), {literal("F9")}, {}, false}};
        window.shell.coordinator.publish([](OrvaneCoordinatorState& s) {
          s.nativeShortcutOwned = true;
          NativeShortcutState native;
          // The ref p-1 is one of the presets, while r-7 below is not, so the shots hold both a
          // preset and a custom binding. Quick capture gets no binding at all.
          native.bindings[ShortcutIntent::voiceInput] = NativeShortcutBinding{
              QStringLiteral("p-1"), TriggerMode::toggle, {literal("Ctrl"), literal("Space")}, {}};
          native.bindings[ShortcutIntent::meeting] =
              NativeShortcutBinding{QStringLiteral("r-7"),
                                    TriggerMode::toggle,
                                    {literal("Ctrl"), literal("Shift"), literal("M")},
                                    {}};
          s.nativeShortcutState = native;
          s.nativeShortcutError = NativeShortcutError::alreadyInUse;
          // Names the row that the native error belongs to, here the unbound quick capture.
          s.shortcutCaptureFailureIntent = ShortcutIntent::quickCapture;
          // Clears the registration statuses published by the constructor, which describe the
          // local table.
          s.hotkeyRegistration = {};
        });
      },
      [](QWidget& window) {
        // The presets reach the page asynchronously, so the shot waits for them. The three entries
        // match the three shortcut rows, not the two options above.
        test::runTask(test::waitUntil([&] { return pageOf(window)->presets().size() == 3; }));
      }));
}

TEST_F(SettingsScreenshotTest, TheExplanationSheet) {
  expectShots(capture(QStringLiteral("explanation"), {}, [](QWidget& window) {
    pageOf(window)->personalization()->openExplanation();
  }));
}

TEST_F(SettingsScreenshotTest, TheClearHistoryConfirmation) {
  expectShots(capture(QStringLiteral("clear-history"), {}, [](QWidget& window) {
    // Scrolls first, so the data group is in view behind the confirmation.
    scrollTo(window, [](SettingsPage& page) -> QWidget* { return page.data(); });
    pageOf(window)->data()->openClearConfirmation();
  }));
}

}  // namespace
}  // namespace orvane
