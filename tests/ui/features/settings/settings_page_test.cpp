// The settings page over a fake coordinator and in-memory settings: its housekeeping and
// presets, the beta choice, the language note, the permissions, privacy and help groups, the
// foot, and the page as the main window's settings section.
#include <gtest/gtest.h>
#include <QTest>

#include "core/src/settings/settings_keys.h"
#include "core/src/util/async_latch.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"
#include "tests/support/ui/fake_app_context.h"
#include "tests/support/ui/ui_fixtures.h"
#include "tests/support/ui/updater_states.h"
#include "tests/support/ui/widget_lookup.h"
#include "tests/support/wait_until.h"
#include "ui/features/language/language_settings_row.h"
#include "ui/features/settings/consent_switch.h"
#include "ui/features/settings/help_section.h"
#include "ui/features/settings/permissions_section.h"
#include "ui/features/settings/privacy_section.h"
#include "ui/features/settings/settings_dialog.h"
#include "ui/features/settings/settings_page.h"
#include "ui/features/settings/shortcut_section.h"
#include "ui/kit/state/updater_model.h"
#include "ui/kit/texts/shortcuts_off_message.h"
#include "ui/kit/theme/asset_folder.h"
#include "ui/kit/widgets/menu_popup.h"
#include "ui/kit/widgets/orvane_ghost_button.h"
#include "ui/kit/widgets/orvane_menu_button.h"
#include "ui/kit/widgets/orvane_primary_button.h"
#include "ui/kit/widgets/orvane_secondary_button.h"
#include "ui/kit/widgets/orvane_tag.h"
#include "ui/kit/widgets/status_dot.h"
#include "ui/shell/main_window_view.h"
#include "ui/shell/root_pages.h"

namespace orvane {
namespace {

using test::FakeAppContext;

// Drives the settings page and its sections through a FakeAppContext: a test publishes a
// coordinator state, builds the page, acts on its widgets and reads back the calls the coordinator
// logged. Work the page puts off until its first frame needs showAndSettle() and then a wait, as
// it finishes on the event loop. Smaller fixtures build the consent rows and the foot directly,
// with scripted writes, a fake scheduler and an updater that takes notes. This list holds the
// housekeeping calls in the order the page must make them.
const QStringList kHousekeeping{"clearShortcutCaptureFailure", "refreshContentUploadSummary",
                                "shortcutPresetOptions(voiceInput)",
                                "shortcutPresetOptions(meeting)",
                                "shortcutPresetOptions(quickCapture)"};

// An updater whose announcements the test makes; it notes the stored beta choice at each
// channel change.
class NotingUpdaterHost final : public UpdaterHost {
 public:
  // Without a store the channel changes are still noted, but nothing is added to storedAtChange. A
  // test can set settings_ later, once the shell that owns the store exists.
  explicit NotingUpdaterHost(const SettingsStore* settings = nullptr) : settings_(settings) {}
  // Answers with a copy of first, which stays a default state in these tests; later states arrive
  // through announce().
  QCoro::Task<UpdaterState> read() override { co_return UpdaterState(first); }
  // Records who asked for the check and finishes without announcing a result, so the test decides
  // what state follows, if any.
  QCoro::Task<void> checkNow(bool userInitiated) override {
    checks << userInitiated;
    co_return;
  }
  // Reads the store during the call itself, so storedAtChange tells whether the choice was written
  // before or after the updater heard of it.
  QCoro::Task<void> channelDidChange(bool betaEnabled) override {
    channelChanges << betaEnabled;
    if (settings_)
      storedAtChange << settings_keys::updatesBetaChannel.read(*settings_);
    co_return;
  }
  void announce(const UpdaterState& state) { emit changed(state); }

  const SettingsStore* settings_;
  UpdaterState first;
  QList<bool> checks;
  QList<bool> channelChanges;
  // One entry for each channel change made while a store is set; nullopt means that no choice was
  // stored at that moment.
  QList<std::optional<bool>> storedAtChange;
};

// Keeps the housekeeping calls in the order they were logged and drops other calls, such as the
// permission refresh, so the result can be compared with kHousekeeping as a whole. Repeats stay
// in, so a call made twice fails that comparison.
QStringList housekeepingIn(const QStringList& calls) {
  QStringList out;
  for (const QString& call : calls)
    if (kHousekeeping.contains(call))
      out << call;
  return out;
}

class SettingsPageTest : public ::testing::Test {
 protected:
  // Destroys the page while the theme, the updater and the shell are all still alive.
  void TearDown() override { page.reset(); }

  // Can be called again within a test. The new page is constructed before the assignment destroys
  // the old one, so for a moment both exist over the same context.
  void build(FakeAppContext& shell, SettingsPageOptions options = {}) {
    page = std::make_unique<SettingsPage>(theme, *shell.context, std::move(options));
    page->resize(1000, 800);
  }
  // Showing the page starts the work that waits for the first frame. The events handled here may
  // not finish it, so tests still wait for the calls they expect. A failing ASSERT leaves this
  // helper but not the test that called it.
  void showAndSettle() {
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    QCoreApplication::processEvents();
  }

  // The page goes before the context it was built over.
  FakeAppContext& makeShell(UpdaterHost* updater = nullptr) {
    // A second call would destroy the earlier shell, and with it the context of a page already
    // built, so tests call this once and before build().
    shell_.emplace(LumethUILanguage::en, false, std::nullopt, nullptr, updater);
    return *shell_;
  }

  Theme theme{LumethColorScheme::light, defaultAssetFolder()};
  // Declared before shell_, so the updater outlives the context that may hold a pointer to it.
  NotingUpdaterHost host;
  std::optional<FakeAppContext> shell_;
  std::unique_ptr<SettingsPage> page;
};

TEST_F(SettingsPageTest, HousekeepingRunsInOrderAfterTheFirstFrame) {
  FakeAppContext& shell = makeShell();
  // Housekeeping turns this stored value into "dark", so as long as "sepia" can be read back the
  // housekeeping has not run.
  shell.settings.setString(QStringLiteral("lumeth.appearance"), QStringLiteral("sepia"));
  // The presets are asked for when the native side owns the shortcuts. Without this the log would
  // hold just the first two housekeeping calls and the wait for five would not end well.
  shell.coordinator.publish([](OrvaneCoordinatorState& s) { s.nativeShortcutOwned = true; });
  build(shell);
  EXPECT_TRUE(housekeepingIn(shell.coordinator.log.calls).isEmpty());
  EXPECT_EQ(shell.settings.getString(QStringLiteral("lumeth.appearance")), QStringLiteral("sepia"));
  showAndSettle();
  test::runTask(
      test::waitUntil([&] { return housekeepingIn(shell.coordinator.log.calls).size() == 5; }));
  EXPECT_EQ(shell.settings.getString(QStringLiteral("lumeth.appearance")), QStringLiteral("dark"));
  EXPECT_EQ(housekeepingIn(shell.coordinator.log.calls), kHousekeeping);
}

TEST_F(SettingsPageTest, APageRemovedBeforeItsFirstFrameRunsNoneOfIt) {
  FakeAppContext& shell = makeShell();
  shell.settings.setString(QStringLiteral("lumeth.appearance"), QStringLiteral("sepia"));
  shell.coordinator.publish([](OrvaneCoordinatorState& s) { s.nativeShortcutOwned = true; });
  build(shell);
  page.reset();
  // Gives anything the destroyed page left in the event queue a chance to run before the log is
  // checked.
  QCoreApplication::processEvents();
  // Compares the whole log, so a permission refresh or a start of the polling would fail here too,
  // not just housekeeping.
  EXPECT_EQ(shell.coordinator.log.calls, QStringList{});
  EXPECT_EQ(shell.settings.getString(QStringLiteral("lumeth.appearance")), QStringLiteral("sepia"));
}

TEST_F(SettingsPageTest, WithTheNativeTableThePresetsAreAskedOnceAndFillTheMenus) {
  FakeAppContext& shell = makeShell();
  // The fake gives this one option as its answer to each of the three requests. The map therefore
  // ends with three entries, one for each intent, and the meeting menu with one native choice.
  shell.coordinator.presetOptions = {
      NativePresetOption{QStringLiteral("p-1"), {{KeyCapTokenKind::literal, "F5", 0}}, {}, false}};
  shell.coordinator.publish([](OrvaneCoordinatorState& s) { s.nativeShortcutOwned = true; });
  build(shell);
  showAndSettle();
  test::runTask(test::waitUntil([&] { return page->presets().size() == 3; }));
  // Skips the first two housekeeping calls, which are not preset requests, and leaves the three
  // that are.
  for (const QString& call : kHousekeeping.mid(2))
    EXPECT_EQ(shell.coordinator.log.count(call), 1) << call.toStdString();
  EXPECT_EQ(page->shortcuts()->row(ShortcutIntent::meeting)->model().menu.natives.size(), 1);
  // A rebuild asks nothing again.
  shell.coordinator.publish([](OrvaneCoordinatorState& s) { s.signedIn = true; });
  EXPECT_EQ(shell.coordinator.log.count(QStringLiteral("shortcutPresetOptions(voiceInput)")), 1);
}

TEST_F(SettingsPageTest, AFailedPresetRequestStopsTheRestAndKeepsTheMap) {
  FakeAppContext& shell = makeShell();
  shell.coordinator.publish([](OrvaneCoordinatorState& s) { s.nativeShortcutOwned = true; });
  // The outcome fails but the call is still logged, which is how the wait below can see the first
  // request.
  shell.coordinator.outcome.failAlways(std::runtime_error("native side gone"));
  build(shell);
  showAndSettle();
  test::runTask(test::waitUntil([&] {
    return shell.coordinator.log.count(QStringLiteral("shortcutPresetOptions(voiceInput)")) == 1;
  }));
  // Lets the event loop run once more, so a second request made in spite of the failure would be
  // in the log before its absence is checked.
  QTest::qWait(1);
  EXPECT_EQ(shell.coordinator.log.count(QStringLiteral("shortcutPresetOptions(meeting)")), 0);
  EXPECT_TRUE(page->presets().isEmpty());
}

TEST_F(SettingsPageTest, AnswersArrivingAfterThePageWentAreDropped) {
  FakeAppContext& shell = makeShell();
  shell.coordinator.publish([](OrvaneCoordinatorState& s) { s.nativeShortcutOwned = true; });
  // Holds the answer to the first request open until release(), so the page can be destroyed in
  // the middle of the sequence.
  shell.coordinator.outcome.hold();
  build(shell);
  showAndSettle();
  test::runTask(test::waitUntil([&] {
    return shell.coordinator.log.count(QStringLiteral("shortcutPresetOptions(voiceInput)")) == 1;
  }));
  page.reset();
  // The answer now arrives with no page to take it. The sequence has to end there: going on would
  // touch a destroyed page and log the request for the meeting presets.
  shell.coordinator.outcome.release();
  QTest::qWait(1);
  EXPECT_EQ(shell.coordinator.log.count(QStringLiteral("shortcutPresetOptions(meeting)")), 0);
}

TEST_F(SettingsPageTest, WithoutTheNativeTableNothingIsAskedAndNoReferenceActionIsWired) {
  FakeAppContext& shell = makeShell();
  build(shell);
  showAndSettle();
  // This refresh is the last housekeeping call before the preset requests would come. Waiting for
  // it shows that housekeeping did run, so the empty result below does not come from a page that
  // had yet to start.
  test::runTask(test::waitUntil(
      [&] { return shell.coordinator.log.count(QStringLiteral("refreshContentUploadSummary")); }));
  EXPECT_EQ(shell.coordinator.log.calls.filter(QStringLiteral("shortcutPresetOptions")),
            QStringList{});
  EXPECT_FALSE(page->shortcuts()->row(ShortcutIntent::voiceInput)->model().menu.native);
}

TEST_F(SettingsPageTest, TurningBetaOnWritesTrueBeforeTheUpdaterHears) {
  FakeAppContext& shell = makeShell(&host);
  // The shell needs the host when it is made and the host needs the shell's store, so this half of
  // the link is set once both exist.
  host.settings_ = &shell.settings;
  // With no stored choice the switch takes its value from the release channel, so it starts on and
  // the first press turns it off.
  shell.system.buildValue.releaseChannel = QStringLiteral("beta");
  host.announce(test::configuredUpdater(true));
  build(shell);
  ConsentSwitch* beta = page->help()->betaSwitch();
  ASSERT_TRUE(page->help()->betaRow()->isVisibleTo(page.get()));
  EXPECT_TRUE(beta->value());
  beta->activate();
  EXPECT_FALSE(beta->value());
  beta->activate();
  // First the choice told when the updater came up (nothing stored: the release channel's).
  EXPECT_EQ(host.channelChanges, (QList<bool>{true, false, true}));
  // Each press has already been stored when the updater hears of it: nothing at first, then false,
  // then true. If the write came after the notice, the list would lag one step behind and read
  // nullopt, nullopt, false.
  EXPECT_EQ(host.storedAtChange, (QList<std::optional<bool>>{std::nullopt, false, true}));
  EXPECT_TRUE(beta->value());
}

TEST_F(SettingsPageTest, TheLanguageNoteOnlyWithTheNativeAppShell) {
  FakeAppContext& shell = makeShell();
  shell.system.platformValue = HostPlatform::macos;
  // The host is macOS for both pages, so the option alone decides whether the note appears.
  build(shell, SettingsPageOptions{false});
  EXPECT_EQ(page->languageRow()->note(), std::nullopt);
  build(shell, SettingsPageOptions{true});
  EXPECT_EQ(page->languageRow()->note(),
            shell.context->l10n().string(QStringLiteral("languageNativeSurfacesNextLaunch")));
}

// On Linux the menu bar, the tray and the dialogs follow a language change at once: no row
// says they wait for the next launch.
TEST_F(SettingsPageTest, OnLinuxNoNoteSaysTheNextLaunch) {
  FakeAppContext& shell = makeShell();
  shell.system.platformValue = HostPlatform::linux;
  // Uses the option that brings out the note on macOS, to show that the host decides first.
  build(shell, SettingsPageOptions{true});
  EXPECT_EQ(page->languageRow()->note(), std::nullopt);
  EXPECT_TRUE(page->languageRow()->detail().isEmpty());
}

TEST_F(SettingsPageTest, SwitchedOffTheHintIsTheHomeBannersExplanation) {
  FakeAppContext& shell = makeShell();
  shell.coordinator.publish([](OrvaneCoordinatorState& s) {
    s.hotkeyRuntimeState = HotkeyRuntimeState::disabledThisLaunch;
  });
  build(shell);
  // Takes the text from escapeHatchMessage() rather than spelling it out, so a change of wording
  // does not break the test. The platform given here has to match the shell's, which is Linux by
  // default.
  const ShortcutSectionHint expected{escapeHatchMessage(HotkeyRuntimeState::disabledThisLaunch,
                                                        shell.context->l10n(), HostPlatform::linux),
                                     true};
  // Without this check an empty message on both sides would pass the comparison below.
  EXPECT_FALSE(expected.text.isEmpty());
  EXPECT_EQ(page->shortcuts()->hint(), expected);
  EXPECT_TRUE(page->shortcuts()->hintView()->isVisibleTo(page.get()));
}

TEST_F(SettingsPageTest, ChoosingFromARowsMenuCallsTheCoordinator) {
  FakeAppContext& shell = makeShell();
  shell.coordinator.publish([](OrvaneCoordinatorState& s) {
    s.shortcutBindings = Shared<BindingTable>::of(
        BindingTable{ShortcutBinding{StoredChord::keyed(QStringLiteral("AltRight"))}, {}, {}});
  });
  build(shell);
  showAndSettle();
  OrvaneMenuButton<int>* menu = page->shortcuts()->row(ShortcutIntent::voiceInput)->menu();
  menu->open();
  MenuPopup* popup = menu->popup();
  ASSERT_NE(popup, nullptr);
  // Alt+Shift+Space, then the custom entry (after Off and the separator).
  QTest::mouseClick(popup, Qt::LeftButton, {}, popup->rowRect(1).center());
  // Opens the menu again after the first choice and asks for its popup anew instead of using the
  // earlier pointer. Row indexes count the separator: the chord is 1, Off is 2, the separator 3
  // and the custom entry 4.
  menu->open();
  QTest::mouseClick(menu->popup(), Qt::LeftButton, {}, menu->popup()->rowRect(4).center());
  test::runTask(test::waitUntil([&] {
    return shell.coordinator.log.count(QStringLiteral("beginShortcutCapture(voiceInput)")) == 1;
  }));
  // The log entry names the key and the intent but no modifiers, so this check does not cover Alt
  // and Shift.
  EXPECT_EQ(shell.coordinator.log.count(QStringLiteral("setShortcutChord(Space, voiceInput)")), 1);
  test::click(page->shortcuts()->resetButton());
  EXPECT_EQ(shell.coordinator.log.count(QStringLiteral("resetShortcutsToDefaults")), 1);
}

TEST_F(SettingsPageTest, TheCapturedRowShowsThePromptAndTheDotCarriesItsMessage) {
  FakeAppContext& shell = makeShell();
  shell.coordinator.publish([](OrvaneCoordinatorState& s) {
    s.shortcutBindings = Shared<BindingTable>::of(BindingTable{
        ShortcutBinding{StoredChord::keyed(QStringLiteral("AltRight"))},
        ShortcutBinding{StoredChord::keyed(QStringLiteral("KeyM"), {HotkeyModifier::alt})},
        {}});
    // Gives a status to voice input alone, while the meeting row is the one being captured, so the
    // two rows show their different states side by side.
    HotkeyRegistrationSnapshot registration;
    registration.statuses[ShortcutIntent::voiceInput] = {
        ShortcutIntent::voiceInput, HotkeyRegistrationStatus::permissionDenied, {}, {}};
    s.hotkeyRegistration = Shared<HotkeyRegistrationSnapshot>::of(registration);
    s.capturingShortcutIntent = ShortcutIntent::meeting;
  });
  build(shell);
  showAndSettle();
  ShortcutSettingRow* voice = page->shortcuts()->row(ShortcutIntent::voiceInput);
  ASSERT_TRUE(voice->dot()->isVisible());
  EXPECT_EQ(voice->dot()->toolTip(),
            QStringLiteral("Enable Input Monitoring first, then try again."));
  // The dot shows a colour and no words, so a screen reader depends on the accessible name for the
  // same message the tooltip gives.
  EXPECT_EQ(voice->dot()->accessibleName(), voice->dot()->toolTip());
  ShortcutSettingRow* meeting = page->shortcuts()->row(ShortcutIntent::meeting);
  // The pill exists while its row is being captured and is gone afterwards, so it is fetched from
  // the row each time and no pointer to it is kept across a publish.
  ASSERT_NE(meeting->capturePill(), nullptr);
  EXPECT_TRUE(meeting->capturePill()->isVisible());
  // The pill stands in for the menu: during a capture the menu is hidden, and it comes back when
  // the capture ends.
  EXPECT_FALSE(meeting->menu()->isVisible());
  shell.coordinator.publish([](OrvaneCoordinatorState& s) { s.capturingShortcutIntent.reset(); });
  EXPECT_EQ(meeting->capturePill(), nullptr);
  EXPECT_TRUE(meeting->menu()->isVisible());
}

// ---- Permissions ----------------------------------------------------------------------------

struct PermissionHostCase {
  const char* name;
  HostPlatform platform;
  // Compared as a list, so the order counts as well. The notification row is not part of it.
  QList<PermissionRowKind> rows;
  bool windowsHint;
};

class PermissionHostTest : public ::testing::TestWithParam<PermissionHostCase> {};

TEST_P(PermissionHostTest, TheHostDecidesTheRows) {
  const PermissionHostCase& c = GetParam();
  EXPECT_EQ(permissionRowKinds(c.platform), c.rows);
  FakeAppContext shell;
  shell.system.platformValue = c.platform;
  Theme theme(LumethColorScheme::light, defaultAssetFolder());
  PermissionState permissions;
  // A section has no notification row while notifications are unsupported, so a supported status
  // is set for the hint check to have a row to look at.
  permissions.notifications = NotificationPermissionStatus::notDetermined;
  PermissionsSection section(theme, shell.coordinator, shell.context->permissionLinks(),
                             c.platform);
  section.apply(permissions, shell.context->l10n());
  ASSERT_NE(section.notificationRow(), nullptr);
  const QString hint =
      shell.context->l10n().string(QStringLiteral("windowsNotificationSettingsHint"));
  // The hint may be part of a longer text in any block of the row, so the blocks are searched for
  // it one after another.
  bool hinted = false;
  for (TextBlockView* text : section.notificationRow()->findChildren<TextBlockView*>())
    hinted = hinted || text->text().contains(hint);
  EXPECT_EQ(hinted, c.windowsHint);
  // Ties the built rows to the list: with four kinds the accessibility row exists, and with the
  // single Windows kind it must be null.
  EXPECT_EQ(section.row(PermissionRowKind::accessibility) != nullptr, c.rows.size() == 4);
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, PermissionHostTest,
    ::testing::Values(
        PermissionHostCase{"Linux",
                           HostPlatform::linux,
                           {PermissionRowKind::microphone, PermissionRowKind::accessibility,
                            PermissionRowKind::inputMonitoring, PermissionRowKind::systemAudio},
                           false},
        PermissionHostCase{
            "Windows", HostPlatform::windows, {PermissionRowKind::microphone}, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct StatusCase {
  PermissionStatus status;
  const char* text;
};

TEST(PermissionTextsTest, StatusTexts) {
  const AppL10n l10n = AppL10n::forLanguage(LumethUILanguage::en);
  for (const StatusCase& c : {StatusCase{PermissionStatus::authorized, "Allowed"},
                              StatusCase{PermissionStatus::denied, "Denied"},
                              StatusCase{PermissionStatus::unknown, "Unknown"}})
    EXPECT_EQ(permissionStatusText(c.status, l10n), QString::fromUtf8(c.text));
  // Notification statuses have a function of their own. Its notDetermined has no counterpart among
  // the statuses above, while denied reads the same as for the other permissions.
  EXPECT_EQ(notificationStatusText(NotificationPermissionStatus::notDetermined, l10n),
            l10n.string(QStringLiteral("uiNotSet")));
  EXPECT_EQ(notificationStatusText(NotificationPermissionStatus::denied, l10n),
            QStringLiteral("Denied"));
}

struct OpenCase {
  const char* name;
  std::optional<PermissionRowKind> kind;  // none: the notification row
  // The entry that pressing the row's button must add to the coordinator's log.
  const char* call;
};

// Adds the parameter through WithParamInterface because the page fixture already derives from
// ::testing::Test; TestWithParam would bring in that base a second time.
class PermissionOpenTest : public SettingsPageTest,
                           public ::testing::WithParamInterface<OpenCase> {};

// On a host whose settings grant the permissions every row still keeps its button.
TEST_P(PermissionOpenTest, OpenCallsItsOperationEvenWhenAllowed) {
  FakeAppContext& shell = makeShell();
  // Has to be set before the page is built. On Linux, the shell's default, the microphone,
  // accessibility and input monitoring rows would show no button to press.
  shell.system.platformValue = HostPlatform::macos;
  shell.coordinator.publish([](OrvaneCoordinatorState& s) {
    s.permissions =
        PermissionState{PermissionStatus::authorized, PermissionStatus::authorized,
                        PermissionStatus::authorized, false,
                        PermissionStatus::authorized, NotificationPermissionStatus::authorized};
  });
  build(shell);
  PermissionsSection* section = page->permissions();
  SettingRow* row = GetParam().kind ? section->row(*GetParam().kind) : section->notificationRow();
  ASSERT_NE(row, nullptr);
  OrvaneSecondaryButton* open = section->openButton(row);
  // The label is the same in each case, even for the microphone, whose button makes a permission
  // request instead of opening settings.
  EXPECT_EQ(open->label(), QStringLiteral("Open"));
  test::click(open);
  EXPECT_EQ(shell.coordinator.log.count(QString::fromUtf8(GetParam().call)), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PermissionOpenTest,
    ::testing::Values(
        OpenCase{"Microphone", PermissionRowKind::microphone, "requestMicrophonePermission"},
        OpenCase{"Accessibility", PermissionRowKind::accessibility, "openAccessibilitySettings"},
        OpenCase{"InputMonitoring", PermissionRowKind::inputMonitoring,
                 "openInputMonitoringSettings"},
        OpenCase{"SystemAudio", PermissionRowKind::systemAudio,
                 "openSystemAudioPermissionSettings"},
        OpenCase{"Notifications", std::nullopt, "manageNotificationPermission"}),
    [](const auto& info) { return std::string(info.param.name); });

// On Linux each row is a probe of the session: named for what it does, its status followed by
// what the probe checks and what to do, and a button only where it can change the probe (the
// system-audio opt-in; notifications while a notification service answers).
struct LinuxSectionRow {
  std::optional<PermissionRowKind> kind;  // none: the notification row
  const char* titleKey;
  // The line the row's detail text must end with; null where the test leaves that text unchecked.
  const char* detailKey;
  bool button;
};

TEST_F(SettingsPageTest, OnLinuxRowsSayWhatTheProbeChecksAndOfferOnlyWhatHelps) {
  for (const LumethUILanguage language : {LumethUILanguage::en, LumethUILanguage::zhHans}) {
    // Each language gets a shell and a page of its own, so the state published at the end of the
    // first pass does not carry over into the second.
    FakeAppContext shell(language);
    ASSERT_EQ(shell.system.platformValue, HostPlatform::linux);
    shell.coordinator.publish([](OrvaneCoordinatorState& s) {
      // These statuses pick the detail keys in the table below: the authorized microphone leads to
      // the "Found" text, and the denied accessibility and input monitoring to the two "Missing"
      // ones.
      s.permissions =
          PermissionState{PermissionStatus::authorized, PermissionStatus::denied,
                          PermissionStatus::denied,     true,
                          PermissionStatus::unknown,    NotificationPermissionStatus::denied};
    });
    // Hides the fixture's member of the same name. It is declared after shell, so at the end of
    // each pass the page is destroyed before its context.
    const auto page = std::make_unique<SettingsPage>(theme, *shell.context);
    PermissionsSection* section = page->permissions();
    const AppL10n l10n = shell.context->l10n();
    for (const LinuxSectionRow& row : {
             LinuxSectionRow{PermissionRowKind::microphone, "uiMicrophone",
                             "permissionLinuxMicrophoneFound", false},
             LinuxSectionRow{PermissionRowKind::accessibility, "permissionLinuxPasteTitle",
                             "permissionLinuxPasteMissing", false},
             LinuxSectionRow{PermissionRowKind::inputMonitoring, "permissionLinuxShortcutsTitle",
                             "permissionLinuxShortcutsMissing", false},
             LinuxSectionRow{PermissionRowKind::systemAudio, "systemAudioPermissionTitle", nullptr,
                             true},
             LinuxSectionRow{std::nullopt, "notificationPermissionTitle",
                             "permissionLinuxNotificationsDetail", false},
         }) {
      // The rows share one set of checks, so a failure needs the title key to tell which row it
      // was about.
      SCOPED_TRACE(row.titleKey);
      SettingRow* shown = row.kind ? section->row(*row.kind) : section->notificationRow();
      ASSERT_NE(shown, nullptr);
      EXPECT_EQ(shown->title(), l10n.string(QString::fromLatin1(row.titleKey)));
      if (row.detailKey) {
        // The newline in front requires something to stand before the explanation, which is where
        // the status goes. The status text itself is not compared.
        EXPECT_TRUE(
            shown->detail().endsWith(u'\n' + l10n.string(QString::fromLatin1(row.detailKey))))
            << shown->detail().toStdString();
      }
      // Asks for visibility relative to the section because this page is never shown; isVisible()
      // would be false for each button, whatever the row decided.
      EXPECT_EQ(section->openButton(shown)->isVisibleTo(section), row.button);
    }
    // A notification service that answers again: its settings can help, the button is back.
    shell.coordinator.publish([](OrvaneCoordinatorState& s) {
      s.permissions.notifications = NotificationPermissionStatus::authorized;
    });
    EXPECT_TRUE(section->openButton(section->notificationRow())->isVisibleTo(section));
  }
}

// An action that fails says so on screen, with a toast titled by its row.
TEST_F(SettingsPageTest, AFailedPermissionActionShowsAToast) {
  FakeAppContext& shell = makeShell();
  build(shell);
  // The failure is meant for the press below. The page is built but not shown, so neither
  // housekeeping nor the permission refresh makes a call that could use it up first.
  shell.coordinator.outcome.failNext(std::runtime_error("the opt-in dialog could not open"));
  PermissionsSection* section = page->permissions();
  test::click(section->openButton(section->row(PermissionRowKind::systemAudio)));
  test::runTask(test::waitUntil([&] { return !shell.coordinator.toasts.isEmpty(); }));
  // Toasts carry message keys rather than finished text, so the check does not depend on the
  // language or the wording.
  EXPECT_EQ(shell.coordinator.toasts.first().title.messageKey,
            QStringLiteral("systemAudioPermissionTitle"));
  EXPECT_EQ(shell.coordinator.toasts.first().message.messageKey,
            QStringLiteral("permissionActionFailed"));
}

TEST_F(SettingsPageTest, PollingStartsAfterTheFirstFrameAndStopsWhenThePageGoes) {
  FakeAppContext& shell = makeShell();
  build(shell);
  EXPECT_EQ(shell.coordinator.log.count(QStringLiteral("startLivePermissionPolling")), 0);
  showAndSettle();
  test::runTask(test::waitUntil([&] { return page->permissions()->isPolling(); }));
  EXPECT_EQ(shell.coordinator.log.count(QStringLiteral("refreshPermissions")), 1);
  EXPECT_EQ(shell.coordinator.log.count(QStringLiteral("startLivePermissionPolling")), 1);
  // Destroying the page has to stop what it started; otherwise the coordinator would go on polling
  // for a page that is gone.
  page.reset();
  EXPECT_EQ(shell.coordinator.log.count(QStringLiteral("stopLivePermissionPolling")), 1);
}

// A window closed to the tray (or minimised) with the settings open polls nothing; shown
// again, the statuses are re-read and the polling goes on.
TEST_F(SettingsPageTest, PollingPausesWhileThePageIsNotShown) {
  FakeAppContext& shell = makeShell();
  build(shell);
  showAndSettle();
  test::runTask(test::waitUntil([&] { return page->permissions()->isPolling(); }));
  // Hiding takes effect at once: the checks follow without any events being handled in between,
  // and the same holds for show() below.
  page->hide();
  EXPECT_FALSE(page->permissions()->isPolling());
  EXPECT_EQ(shell.coordinator.log.count(QStringLiteral("stopLivePermissionPolling")), 1);
  page->show();
  EXPECT_TRUE(page->permissions()->isPolling());
  // The counts run on from the first showing, which made one refresh and one start. The second
  // showing adds one of each.
  EXPECT_EQ(shell.coordinator.log.count(QStringLiteral("refreshPermissions")), 2);
  EXPECT_EQ(shell.coordinator.log.count(QStringLiteral("startLivePermissionPolling")), 2);
  page.reset();
  // Stops and starts balance at two each: one stop for hiding the page and one for destroying it
  // while it polls again.
  EXPECT_EQ(shell.coordinator.log.count(QStringLiteral("stopLivePermissionPolling")), 2);
}

TEST_F(SettingsPageTest, ASectionDisposedBeforeItsFirstFrameNeverPolls) {
  FakeAppContext& shell = makeShell();
  build(shell);
  page.reset();
  QCoreApplication::processEvents();
  // The filter matches the start as well as the stop, so a stop without an earlier start would
  // fail here too.
  EXPECT_EQ(shell.coordinator.log.calls.filter(QStringLiteral("Polling")), QStringList{});
}

TEST_F(SettingsPageTest, UnsupportedNotificationsHaveNoRowAndStatusesFollowTheState) {
  FakeAppContext& shell = makeShell();
  build(shell);
  EXPECT_EQ(page->permissions()->notificationRow(), nullptr);
  // The page is already built, so the notification row has to be added by applying the new state,
  // without a rebuild from outside.
  shell.coordinator.publish([](OrvaneCoordinatorState& s) {
    s.permissions.accessibility = PermissionStatus::authorized;
    s.permissions.notifications = NotificationPermissionStatus::denied;
  });
  EXPECT_NE(page->permissions()->notificationRow(), nullptr);
}

// ---- Privacy --------------------------------------------------------------------------------

TEST_F(SettingsPageTest, SignedOutTheSwitchesDoNothingWhileDataActionsStillWork) {
  FakeAppContext& shell = makeShell();
  build(shell);
  showAndSettle();
  ConsentSwitch* personal = page->personalization()->consentSwitch();
  ConsentSwitch* diagnostics = page->data()->consentSwitch();
  EXPECT_FALSE(personal->isSwitchEnabled());
  EXPECT_FALSE(diagnostics->isSwitchEnabled());
  // Kept whole so that the comparison after the two presses catches any call at all, not just a
  // consent write.
  const QStringList before = shell.coordinator.log.calls;
  test::click(personal);
  test::click(diagnostics);
  EXPECT_EQ(shell.coordinator.log.calls, before);
  test::click(page->data()->copyButton());
  test::click(page->data()->exportButton());
  EXPECT_EQ(shell.coordinator.log.count(QStringLiteral("copyDiagnostics")), 1);
  EXPECT_EQ(shell.coordinator.log.count(QStringLiteral("exportDiagnosticsBundle")), 1);
  test::click(page->data()->clearButton());
  // Searches from the top-level window, because the dialog need not be a child of the section
  // whose button opened it.
  auto* dialog = page->window()->findChild<SettingsDialog*>();
  ASSERT_NE(dialog, nullptr);
  dialog->dismiss();
}

TEST_F(SettingsPageTest, WithoutASnapshotPolishingShowsOnAtV1AndDiagnosticsOff) {
  FakeAppContext& shell = makeShell();
  // Being signed in enables the switches, but there is no session snapshot. The values therefore
  // come from the fallback in consentView(): polishing on, policy version 1 and diagnostics off.
  shell.coordinator.publish([](OrvaneCoordinatorState& s) { s.signedIn = true; });
  build(shell);
  EXPECT_TRUE(page->personalization()->consentSwitch()->value());
  EXPECT_TRUE(page->personalization()->consentSwitch()->isSwitchEnabled());
  // The view holds the bare version "1"; the tag puts the V in front of it.
  EXPECT_EQ(page->personalization()->policyTag()->shownLabel(), QStringLiteral("V1"));
  EXPECT_FALSE(page->data()->consentSwitch()->value());
}

TEST(ConsentViewTest, TheSnapshotDecidesWhenThereIsOne) {
  SessionState state;
  state.contentPolicyVersion = QStringLiteral("3");
  state.contentCollectionConsentGranted = false;
  state.diagnosticsConsentGranted = true;
  // Both calls pass true as the second argument, yet with a snapshot the first two flags come out
  // false, so the snapshot wins. Without one, they are true, the version falls back to "1" and the
  // last flag to false.
  EXPECT_EQ(consentView(state, true), (ConsentView{false, false, QStringLiteral("3"), true}));
  EXPECT_EQ(consentView(std::nullopt, true), (ConsentView{true, true, QStringLiteral("1"), false}));
}

// Consent writes the test finishes one by one, each failing or succeeding as it says.
struct ScriptedWrites {
  struct Pending {
    AsyncLatch gate;
    bool fail = false;
  };
  // The returned function captures this, so the ScriptedWrites must outlive the rows that hold it.
  // Each call notes its value, waits at a gate of its own and then throws or ends normally, as
  // finish() decided.
  ConsentWrite write() {
    return [this](bool granted) -> QCoro::Task<void> {
      values << granted;
      // Shared between the list and the suspended write, so the gate lives until both have let go
      // of it.
      auto pending = std::make_shared<Pending>();
      pendings << pending;
      // After this wait the code reads the local pending and none of the captures. A coroutine
      // lambda keeps its captures in the closure, not in the coroutine frame, so they are usable
      // after a suspension only if the closure still lives.
      co_await pending->gate.wait();
      if (pending->fail)
        throw std::runtime_error("the service refused");
    };
  }
  // The index counts the writes from 0 in the order they were made, so a later one can be finished
  // before an earlier one. The write must have been made already, or the index is out of range.
  void finish(int index, bool fail) {
    // Set before the gate opens, because the write reads the flag as soon as it resumes.
    pendings[index]->fail = fail;
    pendings[index]->gate.set();
    // Lets the resumed write and the rows' reaction to its result finish before the test looks at
    // them.
    QCoreApplication::processEvents();
  }
  QList<bool> values;
  QList<std::shared_ptr<Pending>> pendings;
};

class ConsentWriteTest : public ::testing::Test {
 protected:
  ConsentWriteTest() {
    shell.coordinator.publish([](OrvaneCoordinatorState& s) { s.signedIn = true; });
    rows = std::make_unique<PersonalizationRows>(theme, shell.coordinator, writes.write());
    // Starts the switch on and enabled, so the first press asks for false.
    rows->apply(consentView(std::nullopt, true), shell.context->l10n());
  }
  ~ConsentWriteTest() override {
    // The rows were never placed: they go with the helper.
    delete rows->consentRow();
    delete rows->explanationRow();
  }

  Theme theme{LumethColorScheme::light, defaultAssetFolder()};
  FakeAppContext shell;
  ScriptedWrites writes;
  // Declared last, so the rows are destroyed before the writes, the shell and the theme they were
  // given.
  std::unique_ptr<PersonalizationRows> rows;
};

TEST_F(ConsentWriteTest, AFailureShowsTheLineUntilALaterChangeSucceeds) {
  rows->consentSwitch()->activate();
  EXPECT_EQ(writes.values, QList<bool>{false});
  // The switch waits for the session to show the change.
  EXPECT_TRUE(rows->consentSwitch()->value());
  writes.finish(0, true);
  EXPECT_TRUE(rows->detail()->failureShown());
  // The session never shows a change in this test, so the switch is still on and this press is a
  // second try at the same choice.
  rows->consentSwitch()->activate();
  writes.finish(1, false);
  EXPECT_FALSE(rows->detail()->failureShown());
  // The one refresh comes from the write that succeeded; the failed one asks for none.
  EXPECT_EQ(shell.coordinator.log.count(QStringLiteral("refreshContentUploadSummary")), 1);
}

TEST_F(ConsentWriteTest, TheFirstOfTwoQuickPressesFailingLateShowsNoFailure) {
  rows->consentSwitch()->activate();
  rows->consentSwitch()->activate();
  // The older write fails while the newer one is still open. The failure line belongs to the
  // latest press, so this result is ignored: it concerns a choice that has already been replaced.
  writes.finish(0, true);
  EXPECT_FALSE(rows->detail()->failureShown());
  writes.finish(1, false);
  EXPECT_FALSE(rows->detail()->failureShown());
  EXPECT_EQ(shell.coordinator.log.count(QStringLiteral("refreshContentUploadSummary")), 1);
}

TEST_F(SettingsPageTest, TheClearConfirmationShowsTheCountAtThePressAndOnlyYesClears) {
  FakeAppContext& shell = makeShell();
  shell.coordinator.publish([](OrvaneCoordinatorState& s) {
    s.history = SharedList<HistoryRecord>::of(test::fixtures::dictations(LumethUILanguage::en));
  });
  // Read before the history is emptied below, since the open dialog has to keep the number it had
  // at the press.
  const qsizetype count = shell.coordinator.state()->history.size();
  build(shell);
  showAndSettle();
  SettingsDialog* dialog = page->data()->openClearConfirmation();
  ASSERT_NE(dialog, nullptr);
  // Empties the history behind the open dialog, whose text must not follow the change.
  shell.coordinator.publish([](OrvaneCoordinatorState& s) { s.history = {}; });
  EXPECT_EQ(test::byKey<TextBlockView>(*dialog, QStringLiteral("clear-history-text"))->text(),
            QStringLiteral("This removes %1 recent transcript(s) from Orvane.").arg(count));
  test::click(test::byKey<QWidget>(*dialog, QStringLiteral("clear-history-cancel")));
  dialog = page->data()->openClearConfirmation();
  dialog->dismiss();
  // Both ways of backing out have been tried by now, the cancel button and dismissing the dialog,
  // and neither may clear anything.
  EXPECT_EQ(shell.coordinator.log.count(QStringLiteral("clearHistory")), 0);
  dialog = page->data()->openClearConfirmation();
  // Each dialog counts afresh when it opens. The history has been empty since the publish above,
  // so this one says 0.
  EXPECT_EQ(test::byKey<TextBlockView>(*dialog, QStringLiteral("clear-history-text"))->text(),
            QStringLiteral("This removes 0 recent transcript(s) from Orvane."));
  test::click(test::byKey<QWidget>(*dialog, QStringLiteral("clear-history-confirm")));
  EXPECT_EQ(shell.coordinator.log.count(QStringLiteral("clearHistory")), 1);
}

// ---- Help and foot --------------------------------------------------------------------------

struct FootCase {
  const char* name;
  QString version;
  QString build;
  QString channel;
  QString expected;
};

class FootLineTest : public ::testing::TestWithParam<FootCase> {};

TEST_P(FootLineTest, VersionBuildAndChannel) {
  ClientBuildConfig config;
  config.appVersion = GetParam().version;
  config.buildNumber = GetParam().build;
  config.releaseChannel = GetParam().channel;
  EXPECT_EQ(settingsFootLine(config), GetParam().expected);
}

// The blank case covers an empty version and a build number of one space: after trimming both are
// empty and read "unknown". An empty channel takes its separator dot away with it.
INSTANTIATE_TEST_SUITE_P(
    Lines, FootLineTest,
    ::testing::Values(FootCase{"Beta", "2.3.0", "45", "beta", "Orvane 2.3.0 (45) · beta"},
                      FootCase{"Blank", "", " ", "", "Orvane unknown (unknown)"},
                      FootCase{"Trimmed", " 2.3.1 ", "46 ", " stable ",
                               "Orvane 2.3.1 (46) · stable"}),
    [](const auto& info) { return std::string(info.param.name); });

class SettingsFootTest : public ::testing::Test {
 protected:
  // The labels depend on the language, so each test starts in English and switches itself when it
  // needs another.
  SettingsFootTest() { foot.setL10n(AppL10n::forLanguage(LumethUILanguage::en)); }

  Theme theme{LumethColorScheme::light, defaultAssetFolder()};
  // The order of these members matters: the updater model takes the host, and the foot takes the
  // scheduler and the updater model, so each is declared before its user and destroyed after it.
  test::FakeScheduler scheduler;
  NotingUpdaterHost host;
  UpdaterModel updater{host};
  SettingsFoot foot{theme, scheduler, updater, ClientBuildConfig{}, HostPlatform::linux};
};

TEST_F(SettingsFootTest, WithoutAnUpdaterOnlyTheVersionLine) {
  // The default build config has neither a version nor a build number, so both places in the line
  // read "unknown".
  EXPECT_EQ(foot.line(), QStringLiteral("Orvane unknown (unknown)"));
  EXPECT_FALSE(foot.checkButton()->isVisibleTo(&foot));
  EXPECT_FALSE(foot.updateButton()->isVisibleTo(&foot));
}

TEST_F(SettingsFootTest, AnAvailableUpdateOffersWhatThePlatformDoesWithIt) {
  host.announce(test::configuredUpdater(true, QStringLiteral("2.4.0")));
  ASSERT_TRUE(foot.updateButton()->isVisibleTo(&foot));
  EXPECT_EQ(foot.availableView()->text(), QStringLiteral("2.4.0 available"));
  // Linux neither installs nor restarts: the button leads to the download page.
  EXPECT_EQ(foot.updateButton()->label(), QStringLiteral("Download update…"));
  // The label follows the language in place, from the state the foot already has; nothing is
  // announced again.
  foot.setL10n(AppL10n::forLanguage(LumethUILanguage::zhHans));
  EXPECT_EQ(foot.updateButton()->label(), QStringLiteral("下载更新…"));
  test::click(foot.updateButton());
  // The press ends in the updater's checkNow(), which is what the host counts; the wait allows for
  // it arriving later.
  test::runTask(test::waitUntil([&] { return host.checks.size() == 1; }));

  // Takes its state from the shared updater model, which already knows of 2.4.0, so a foot built
  // after the announcement offers the update too.
  SettingsFoot mac{theme, scheduler, updater, ClientBuildConfig{}, HostPlatform::macos};
  mac.setL10n(AppL10n::forLanguage(LumethUILanguage::en));
  EXPECT_EQ(mac.updateButton()->label(), QStringLiteral("Update and restart"));
}

TEST_F(SettingsFootTest, CheckingEndsAfter900Ms) {
  UpdaterState upToDate = test::configuredUpdater(true);
  upToDate.lastCheck = UpdateCheckResult::upToDate;
  host.announce(upToDate);
  // The host's checkNow() announces nothing, so in this test the timer alone can end the checking
  // state.
  test::click(foot.checkButton());
  EXPECT_TRUE(foot.isChecking());
  EXPECT_EQ(foot.checkButton()->label(), QStringLiteral("Checking…"));
  // At 899 ms the check still shows and one millisecond later it is over, which pins the span to
  // exactly 900 ms.
  scheduler.advance(Millis(899));
  EXPECT_TRUE(foot.isChecking());
  scheduler.advance(Millis(1));
  EXPECT_FALSE(foot.isChecking());
  EXPECT_EQ(foot.checkButton()->label(), QStringLiteral("Up to date · Check for updates"));
}

TEST_F(SettingsFootTest, ANewUpdaterStateEndsTheCheckEarly) {
  host.announce(test::configuredUpdater(true));
  test::click(foot.checkButton());
  scheduler.advance(Millis(200));
  UpdaterState next = test::configuredUpdater(true);
  // Makes this state differ from the first one, so it is a new state and not a repeat.
  next.skippedVersion = QStringLiteral("2.2.0");
  host.announce(next);
  EXPECT_FALSE(foot.isChecking());
  // The old timer is gone: a later press gets its full 900 ms.
  test::click(foot.checkButton());
  // The first press was at 0 ms and its timer was due at 900; the second was at 200 ms and is due
  // at 1100. This step brings the clock to 1000, so a timer left over from the first press would
  // have ended the check by now.
  scheduler.advance(Millis(800));
  EXPECT_TRUE(foot.isChecking());
}

// What the foot claims follows what the last check found, in both languages.
struct FootClaim {
  const char* name;
  std::optional<UpdateCheckResult> lastCheck;
  std::optional<QString> availableVersion;
  QString english;  // the check button's label, or the text beside the update button
  QString chinese;
  bool offersUpdate;
  // The version the person skipped, and the feed's candidates.
  std::optional<QString> skippedVersion = std::nullopt;
  QList<UpdateCandidate> candidates = {};
};

// GoogleTest finds this function through the argument's namespace and prints the case name in its
// messages instead of the bytes of the struct.
void PrintTo(const FootClaim& row, std::ostream* out) {
  *out << row.name;
}

class SettingsFootClaims : public SettingsFootTest,
                           public ::testing::WithParamInterface<FootClaim> {};

TEST_P(SettingsFootClaims, SayOnlyWhatTheLastCheckFound) {
  const FootClaim& row = GetParam();
  // The state is filled in completely and announced once, so the foot never shows a label for a
  // half-filled state.
  UpdaterState state = test::configuredUpdater(true, row.availableVersion);
  state.lastCheck = row.lastCheck;
  state.skippedVersion = row.skippedVersion;
  state.candidates = row.candidates;
  host.announce(state);
  for (const auto& [language, expected] : {std::pair{LumethUILanguage::en, row.english},
                                           std::pair{LumethUILanguage::zhHans, row.chinese}}) {
    foot.setL10n(AppL10n::forLanguage(language));
    EXPECT_EQ(foot.updateButton()->isVisibleTo(&foot), row.offersUpdate);
    // Expects the opposite of the line above: exactly one of the two buttons is visible, so the
    // foot never offers a check and an update side by side.
    EXPECT_NE(foot.checkButton()->isVisibleTo(&foot), row.offersUpdate);
    const QString shown =
        row.offersUpdate ? foot.availableView()->text() : foot.checkButton()->label();
    EXPECT_EQ(shown, expected);
  }
  if (!row.offersUpdate)
    return;
  // The person who presses it is offered the build the check found.
  test::click(foot.updateButton());
  // Each case runs on a fresh fixture, so the count starts at 0 and one press makes it 1.
  test::runTask(test::waitUntil([&] { return host.checks.size() == 1; }));
}

// The skipped rows show where the label comes from. The skipped version "200" matches the
// candidate with build "200", whose label is "2.0.0", so the text names 2.0.0. Without candidates
// there is no label to find and the text shows "200" itself. In the same way a found update
// without a version gets a general sentence.
INSTANTIATE_TEST_SUITE_P(
    Rows, SettingsFootClaims,
    ::testing::Values(FootClaim{"no_check_yet", std::nullopt, std::nullopt, "Check for updates",
                                "检查更新", false},
                      FootClaim{"up_to_date", UpdateCheckResult::upToDate, std::nullopt,
                                "Up to date · Check for updates", "已是最新 · 检查更新", false},
                      FootClaim{"failed", UpdateCheckResult::failed, std::nullopt,
                                "Couldn't check for updates · Try again", "无法检查更新 · 重试",
                                false},
                      FootClaim{"newer_build_without_label", UpdateCheckResult::updateFound,
                                std::nullopt, "A newer build is available", "有更新的版本可用",
                                true},
                      FootClaim{"labelled", UpdateCheckResult::updateFound, QStringLiteral("2.4.0"),
                                "2.4.0 available", "2.4.0 可用", true},
                      // An earlier feed's version stays on offer after a check that failed.
                      FootClaim{"labelled_then_failed", UpdateCheckResult::failed,
                                QStringLiteral("2.4.0"), "2.4.0 available", "2.4.0 可用", true},
                      // Never "up to date" while the skipped version is on the feed.
                      FootClaim{"skipped",
                                UpdateCheckResult::skipped,
                                std::nullopt,
                                "2.0.0 skipped · Check for updates",
                                "已跳过 2.0.0 · 检查更新",
                                false,
                                QStringLiteral("200"),
                                {UpdateCandidate{"100", "1.0.0", true, std::nullopt},
                                 UpdateCandidate{"200", "2.0.0", true, std::nullopt}}},
                      FootClaim{"skipped_without_a_label", UpdateCheckResult::skipped, std::nullopt,
                                "200 skipped · Check for updates", "已跳过 200 · 检查更新", false,
                                QStringLiteral("200")}),
    [](const ::testing::TestParamInfo<FootClaim>& info) { return std::string(info.param.name); });

TEST_F(SettingsFootTest, TheCheckButtonIsDisabledWhileTheUpdaterCannotCheck) {
  host.announce(test::configuredUpdater(false));
  ASSERT_TRUE(foot.checkButton()->isVisibleTo(&foot));
  // The button stays visible when the updater cannot check; what makes it disabled is that it has
  // no tap handler.
  EXPECT_FALSE(foot.checkButton()->hasTapHandler());
}

TEST_F(SettingsPageTest, WithoutAnUpdaterTheBetaSwitchIsDisabledAndAStoredChoiceKeepsItsRow) {
  FakeAppContext& shell = makeShell();
  // Neither a beta build nor a stored choice speaks for the beta row here, so the first page
  // leaves it out.
  shell.system.buildValue.releaseChannel = QStringLiteral("stable");
  build(shell);
  EXPECT_FALSE(page->help()->betaRow()->isVisibleTo(page.get()));
  // Even a stored false brings the row back: what counts is that a choice exists, not which one it
  // is.
  settings_keys::updatesBetaChannel.write(shell.settings, false);
  build(shell);
  EXPECT_TRUE(page->help()->betaRow()->isVisibleTo(page.get()));
  // The row is there to show the stored choice, but with no updater to hear of a change the switch
  // cannot be used.
  EXPECT_FALSE(page->help()->betaSwitch()->isSwitchEnabled());
}

TEST_F(SettingsPageTest, OpenGuideRestartsOnboarding) {
  FakeAppContext& shell = makeShell();
  build(shell);
  test::click(page->help()->guideButton());
  EXPECT_EQ(shell.coordinator.log.count(QStringLiteral("restartOnboarding")), 1);
}

// ---- Wiring ---------------------------------------------------------------------------------

TEST(SettingsWiringTest, TheMainWindowShowsTheSettingsPageInItsSection) {
  FakeAppContext shell;
  Theme theme(LumethColorScheme::light, defaultAssetFolder());
  MainWindowViewOptions options;
  MainWindowView view(theme, *shell.context, options);
  view.resize(1280, 880);
  // The cast gives null both for a page of another class and for no page, so this holds whatever
  // the window shows first.
  EXPECT_EQ(qobject_cast<SettingsPage*>(view.page()), nullptr);
  shell.coordinator.publish(
      [](OrvaneCoordinatorState& s) { s.activeSection = NavSection::settings; });
  // Asked for again after the publish, because changing the section changes which page the window
  // shows.
  auto* page = qobject_cast<SettingsPage*>(view.page());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->objectName(), QStringLiteral("page-settings"));
  // The shell's default host is Linux, where the language row has no note.
  EXPECT_EQ(page->languageRow()->note(), std::nullopt);
}

}  // namespace
}  // namespace orvane
