// The permission step: each row's badge and button per state, the footer per condition, and
// what the buttons call.
#include <gtest/gtest.h>

#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"
#include "tests/support/ui/widget_lookup.h"
#include "tests/support/wait_until.h"
#include "tests/ui/features/onboarding/onboarding_harness.h"
#include "ui/features/onboarding/guide_button.h"
#include "ui/features/onboarding/permission_setup_panel.h"
#include "ui/kit/widgets/symbol_icon.h"

namespace orvane::test {
namespace {

// A row as the panel shows it: "<badge>" or "<badge>+<action label key>".
struct ShownRow {
  // The symbol name doubles as the suffix of the row's widget keys: "bell" gives
  // permission-badge-bell, permission-title-bell and permission-action-bell.
  QString symbol;
  QString shown;
  // EXPECT_EQ on the two QLists needs this. It compares both fields, so a missing, extra or
  // reordered row fails the case as well as a wrong badge.
  bool operator==(const ShownRow&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the type's own
// namespace; a failed list comparison then prints as "bell: optional+uiAllow".
void PrintTo(const ShownRow& row, std::ostream* out) {
  *out << row.symbol.toStdString() << ": " << row.shown.toStdString();
}

struct PanelCase {
  const char* name;
  // Runs last inside the test's publish, so it can overwrite what the test set up first, as
  // nothing_bound does with the shortcut table.
  std::function<void(OrvaneCoordinatorState&)> state;
  QList<ShownRow> rows;
  QString monitoringDescriptionKey;
  QString footerKey;
};

void PrintTo(const PanelCase& row, std::ostream* out) {
  *out << row.name;
}

// One plain key for voice input and nothing else set. The cases that publish it expect the
// keyboard row to say that it is required; nothing_bound replaces it with an empty table.
BindingTable boundVoiceInput() {
  BindingTable table;
  table.voiceInput.chord = StoredChord::keyed(QStringLiteral("AltRight"));
  return table;
}

// There is no default label, so a compiler that warns about unhandled enumerators can point here
// when a badge is added. The optional case leaves the switch so that the function ends in a return
// on each path.
QString badgeName(PermissionBadge badge) {
  switch (badge) {
    case PermissionBadge::allowed:
      return QStringLiteral("allowed");
    case PermissionBadge::needsYou:
      return QStringLiteral("needsYou");
    case PermissionBadge::notSet:
      return QStringLiteral("notSet");
    case PermissionBadge::optional:
      break;
  }
  return QStringLiteral("optional");
}

class PermissionPanelTest : public ::testing::TestWithParam<PanelCase> {};

// Each row's badge and button and the footer, on a host whose settings grant the permissions.
TEST_P(PermissionPanelTest, BadgesButtonsAndFooter) {
  const PanelCase& row = GetParam();
  OnboardingHarness h;
  // Has to be set before the page is shown: the harness starts as Linux, which the Linux test
  // below asserts, and there the rows have other titles and descriptions.
  h.shell.system.platformValue = HostPlatform::macos;
  h.publish([&](OrvaneCoordinatorState& s) {
    // Makes the permission step the first one shown. The cast of currentStep() right after show()
    // depends on it, as the page is not advanced here.
    s.firstRun.onboardingStartsAtPermissions = true;
    s.shortcutBindings = Shared<BindingTable>::of(boundVoiceInput());
    row.state(s);
  });
  OnboardingPage& page = h.show();
  // Gives null when another step is current, so the assertion below ends the test before the panel
  // is used.
  auto* panel = qobject_cast<PermissionSetupPanel*>(page.currentStep());
  ASSERT_NE(panel, nullptr);
  // Expected texts come from the page's own localization, so the case tables hold message keys and
  // a change of wording does not break them.
  const AppL10n l10n = h.shell.context->l10n();
  QList<ShownRow> shown;
  // Walks the rows the panel has and not the expected ones; the comparison after the loop then
  // reports a surplus or absent row too.
  for (const PermissionRow& permission : panel->rows()) {
    auto* badge =
        byKey<PermissionBadgeView>(*panel, QStringLiteral("permission-badge-") + permission.symbol);
    auto* title =
        byKey<GuideLabel>(*panel, QStringLiteral("permission-title-") + permission.symbol);
    ASSERT_TRUE(badge && title);
    EXPECT_EQ(title->text(), l10n.string(permission.titleKey));
    QString text = badgeName(badge->badge());
    EXPECT_EQ(badge->label(), l10n.string(permissionBadgeLabelKey(badge->badge())));
    // A row without an action has no such child and findChild gives null, so the text stays the
    // bare badge. With a button, "optional" becomes "optional+uiAllow".
    if (auto* button = panel->findChild<GuideButton*>(QStringLiteral("permission-action-") +
                                                      permission.symbol)) {
      EXPECT_EQ(button->accessibleName(), l10n.string(permission.actionLabelKey));
      text += u'+' + permission.actionLabelKey;
    }
    shown << ShownRow{permission.symbol, text};
  }
  EXPECT_EQ(shown, row.rows);
  auto* monitoring =
      panel->findChild<GuideLabel*>(QStringLiteral("permission-description-keyboard"));
  ASSERT_NE(monitoring, nullptr);
  // The message takes the bound shortcut's labels as an argument, which this test does not work
  // out. It fills in an empty string and compares only the first 12 characters, enough to tell
  // which message is shown. The text is streamed because EXPECT_TRUE alone would print just a
  // boolean.
  EXPECT_TRUE(monitoring->text().startsWith(
      l10n.lookup(row.monitoringDescriptionKey, {{QStringLiteral("shortcutLabels"), QString()}})
          .left(12)))
      << monitoring->text().toStdString();
  EXPECT_EQ(panel->footerText()->text(), l10n.string(row.footerKey));
}

// Everything granted but the notification status, so a difference in the bell row or the footer
// between these cases comes from that status alone.
PermissionState withNotifications(NotificationPermissionStatus status) {
  PermissionState p = grantedPermissions();
  p.notifications = status;
  return p;
}

// The description key of the keyboard row in the cases that keep voice input bound; only
// nothing_bound expects another.
const QString kRequired = QStringLiteral("uiRequiredForTheShortcutsOutsideOrvane");

INSTANTIATE_TEST_SUITE_P(
    States, PermissionPanelTest,
    ::testing::Values(
        PanelCase{"all_granted",
                  [](OrvaneCoordinatorState& s) { s.permissions = grantedPermissions(); },
                  {{"mic.fill", "allowed"},
                   {"hand.tap.fill", "allowed"},
                   {"keyboard", "allowed"},
                   {"bell", "allowed"}},
                  kRequired,
                  QStringLiteral("uiAllPermissionsAreEnabled")},
        PanelCase{"notifications_undecided",
                  [](OrvaneCoordinatorState& s) {
                    // Undecided still leaves something to ask for, so the button says uiAllow. The
                    // badge is optional and the footer gives the optional hint, not the
                    // all-enabled text.
                    s.permissions = withNotifications(NotificationPermissionStatus::notDetermined);
                  },
                  {{"mic.fill", "allowed"},
                   {"hand.tap.fill", "allowed"},
                   {"keyboard", "allowed"},
                   {"bell", "optional+uiAllow"}},
                  kRequired,
                  QStringLiteral("notificationPermissionOptionalHint")},
        PanelCase{"notifications_denied",
                  [](OrvaneCoordinatorState& s) {
                    // Same badge and footer as the undecided case; only the button changes, from
                    // uiAllow to uiOpenSettings.
                    s.permissions = withNotifications(NotificationPermissionStatus::denied);
                  },
                  {{"mic.fill", "allowed"},
                   {"hand.tap.fill", "allowed"},
                   {"keyboard", "allowed"},
                   {"bell", "optional+uiOpenSettings"}},
                  kRequired,
                  QStringLiteral("notificationPermissionOptionalHint")},
        PanelCase{"notifications_unsupported",
                  [](OrvaneCoordinatorState& s) {
                    // An unsupported status removes the bell row altogether instead of giving it a
                    // badge, and the footer then counts the three granted rows as all enabled.
                    s.permissions = withNotifications(NotificationPermissionStatus::unsupported);
                  },
                  {{"mic.fill", "allowed"}, {"hand.tap.fill", "allowed"}, {"keyboard", "allowed"}},
                  kRequired,
                  QStringLiteral("uiAllPermissionsAreEnabled")},
        PanelCase{"nothing_bound",
                  [](OrvaneCoordinatorState& s) {
                    PermissionState p = grantedPermissions(false);
                    // With no shortcut bound, an unknown status here gives an optional badge
                    // without a button and does not keep the footer from saying that all is
                    // enabled. Compare accessibility in the next case, where unknown reads as
                    // notSet and has a button.
                    p.inputMonitoring = PermissionStatus::unknown;
                    s.permissions = p;
                    // Replaces the table with the bound voice input that the test put in the same
                    // state just before calling this function.
                    s.shortcutBindings = Shared<BindingTable>::of(BindingTable{});
                  },
                  {{"mic.fill", "allowed"},
                   {"hand.tap.fill", "allowed"},
                   {"keyboard", "optional"},
                   {"bell", "allowed"}},
                  QStringLiteral("uiNotNeededRightNowGlobalShortcutsAreOff"),
                  QStringLiteral("uiAllPermissionsAreEnabled")},
        PanelCase{"microphone_denied",
                  [](OrvaneCoordinatorState& s) {
                    PermissionState p = grantedPermissions();
                    // Two kinds of missing in one case: denied becomes needsYou, unknown becomes
                    // notSet. The button's label follows the row here, uiAllow for the microphone
                    // and uiOpenSettings for accessibility.
                    p.microphone = PermissionStatus::denied;
                    p.accessibility = PermissionStatus::unknown;
                    s.permissions = p;
                  },
                  {{"mic.fill", "needsYou+uiAllow"},
                   {"hand.tap.fill", "notSet+uiOpenSettings"},
                   {"keyboard", "allowed"},
                   {"bell", "allowed"}},
                  kRequired,
                  QStringLiteral("onboardingPermissionReturnHint")}),
    [](const ::testing::TestParamInfo<PanelCase>& info) { return std::string(info.param.name); });

struct ActionCase {
  const char* name;
  QString button;
  // The whole call log expected after one click, in order and with repeats.
  QStringList calls;
};

void PrintTo(const ActionCase& row, std::ostream* out) {
  *out << row.name;
}

class PermissionActionTest : public ::testing::TestWithParam<ActionCase> {};

TEST_P(PermissionActionTest, ButtonsGoThroughThePermissionActions) {
  OnboardingHarness h;
  h.shell.system.platformValue = HostPlatform::macos;
  h.publish([](OrvaneCoordinatorState& s) {
    s.firstRun.onboardingStartsAtPermissions = true;
    s.shortcutBindings = Shared<BindingTable>::of(boundVoiceInput());
    // The states are chosen so that each row shows its button, since a granted row has none to
    // click. Accessibility and input monitoring stay at the struct's defaults, which must
    // therefore not count as granted.
    PermissionState p;
    p.microphone = PermissionStatus::denied;
    p.inputMonitoringRequired = true;
    p.notifications = NotificationPermissionStatus::notDetermined;
    s.permissions = p;
  });
  OnboardingPage& page = h.show();
  // Drops what publishing and showing the page may have logged, so that the comparison sees only
  // the calls that follow the click.
  h.shell.coordinator.log.calls.clear();
  click(byKey<GuideButton>(page, GetParam().button));
  // The actions run as tasks, so the log fills after click() returns. The wait uses >= and not ==:
  // a surplus call still ends it and then fails the exact comparison below.
  runTask(
      waitUntil([&] { return h.shell.coordinator.log.calls.size() >= GetParam().calls.size(); }));
  EXPECT_EQ(h.shell.coordinator.log.calls, GetParam().calls);
}

// The microphone case waits for three calls: the request and two refreshes. The buttons that open
// a settings page refresh once, and the notification button does not refresh at all. The cases pin
// these counts, so a changed refresh has to be changed here too.
INSTANTIATE_TEST_SUITE_P(
    Buttons, PermissionActionTest,
    ::testing::Values(
        ActionCase{"microphone",
                   "permission-action-mic.fill",
                   {"requestMicrophonePermission", "refreshPermissions", "refreshPermissions"}},
        ActionCase{"accessibility",
                   "permission-action-hand.tap.fill",
                   {"openAccessibilitySettings", "refreshPermissions"}},
        ActionCase{"input_monitoring",
                   "permission-action-keyboard",
                   {"openInputMonitoringSettings", "refreshPermissions"}},
        ActionCase{"notifications", "permission-action-bell", {"manageNotificationPermission"}},
        ActionCase{"recheck", "permission-recheck", {"refreshPermissions"}}),
    [](const ::testing::TestParamInfo<ActionCase>& info) { return std::string(info.param.name); });

// On Linux every row is a probe of the session: named for what it does, saying what the probe
// checks and what to do, with no button that could not change it (nothing opens a setting that
// adds a sound server, XTEST or XInput 2; opening the notification settings does not start a
// notification service). Only a notification status that the service could still change keeps
// its button.
struct LinuxRow {
  QString symbol;
  QString titleKey;
  QString descriptionKey;
  // Written as "<badge>" or "<badge>+<action label key>"; the test translates the part after the
  // plus sign before it compares.
  QString shown;
};

struct LinuxPanelCase {
  const char* name;
  PermissionState permissions;
  QList<LinuxRow> rows;
  QString footerKey;
};

void PrintTo(const LinuxPanelCase& row, std::ostream* out) {
  *out << row.name;
}

class LinuxPermissionPanelTest : public ::testing::TestWithParam<LinuxPanelCase> {};

TEST_P(LinuxPermissionPanelTest, SaysWhatEachProbeChecksAndOffersOnlyWhatHelps) {
  // Each language gets its own harness and page. An ASSERT that fails leaves the whole test, so
  // the second language is then not run.
  for (const LumethUILanguage language : {LumethUILanguage::en, LumethUILanguage::zhHans}) {
    OnboardingHarness h(language);
    // Asserted and not set: the case relies on the harness's starting platform, and the macOS
    // tests in this file rely on overriding it.
    ASSERT_EQ(h.shell.system.platformValue, HostPlatform::linux);
    h.publish([&](OrvaneCoordinatorState& s) {
      s.firstRun.onboardingStartsAtPermissions = true;
      s.shortcutBindings = Shared<BindingTable>::of(boundVoiceInput());
      s.permissions = GetParam().permissions;
    });
    OnboardingPage& page = h.show();
    auto* panel = qobject_cast<PermissionSetupPanel*>(page.currentStep());
    ASSERT_NE(panel, nullptr);
    const AppL10n l10n = h.shell.context->l10n();
    // The loop below walks the expected rows and looks each up by symbol, so it would not notice a
    // surplus row; comparing the sizes first does.
    ASSERT_EQ(panel->rows().size(), GetParam().rows.size());
    for (const LinuxRow& expected : GetParam().rows) {
      SCOPED_TRACE(expected.symbol.toStdString());
      auto* title =
          byKey<GuideLabel>(*panel, QStringLiteral("permission-title-") + expected.symbol);
      auto* description =
          byKey<GuideLabel>(*panel, QStringLiteral("permission-description-") + expected.symbol);
      auto* badge =
          byKey<PermissionBadgeView>(*panel, QStringLiteral("permission-badge-") + expected.symbol);
      ASSERT_TRUE(title && description && badge);
      EXPECT_EQ(title->text(), l10n.string(expected.titleKey));
      EXPECT_EQ(description->text(), l10n.string(expected.descriptionKey));
      QString shown = badgeName(badge->badge());
      if (auto* button = panel->findChild<GuideButton*>(QStringLiteral("permission-action-") +
                                                        expected.symbol))
        shown += u'+' + button->accessibleName();
      // The text on screen holds the button's translated name, so the expected key has to be
      // translated as well. "optional+uiOpenSettings" is split at the plus sign: "optional" is
      // kept and "uiOpenSettings" looked up. A value without a plus sign is compared as it is,
      // which also demands that the row has no button.
      EXPECT_EQ(shown, expected.shown.contains(u'+')
                           ? expected.shown.section(u'+', 0, 0) + u'+' +
                                 l10n.string(expected.shown.section(u'+', 1))
                           : expected.shown);
    }
    EXPECT_EQ(panel->footerText()->text(), l10n.string(GetParam().footerKey));
    // The footer's own button re-reads the probes.
    EXPECT_NE(panel->findChild<GuideButton*>(QStringLiteral("permission-recheck")), nullptr);
  }
}

// The three probes fail in the same way each time, so the two cases built from this differ only in
// what the notification status does to the bell row.
PermissionState nothingFound(NotificationPermissionStatus notifications) {
  PermissionState p;
  p.microphone = PermissionStatus::denied;
  p.accessibility = PermissionStatus::denied;
  p.inputMonitoring = PermissionStatus::denied;
  p.inputMonitoringRequired = true;
  p.notifications = notifications;
  return p;
}

// No "+" part, so a button on this row fails the case, although the same denied microphone has one
// on macOS. The two rows below follow the same rule.
const LinuxRow kMicrophoneMissing{"mic.fill", "uiMicrophone", "permissionLinuxMicrophoneMissing",
                                  "needsYou"};
const LinuxRow kPasteMissing{"hand.tap.fill", "permissionLinuxPasteTitle",
                             "permissionLinuxPasteMissing", "needsYou"};
const LinuxRow kShortcutsMissing{"keyboard", "permissionLinuxShortcutsTitle",
                                 "permissionLinuxShortcutsMissing", "needsYou"};

// The first two cases show when the bell row keeps a button: denied gives a bare "optional",
// unknown gives "optional+uiOpenSettings". Its description key is the same in all three cases,
// whatever the status.
INSTANTIATE_TEST_SUITE_P(
    Probes, LinuxPermissionPanelTest,
    ::testing::Values(
        LinuxPanelCase{"nothing_found",
                       nothingFound(NotificationPermissionStatus::denied),
                       {kMicrophoneMissing,
                        kPasteMissing,
                        kShortcutsMissing,
                        {"bell", "notificationPermissionTitle",
                         "permissionLinuxNotificationsDetail", "optional"}},
                       QStringLiteral("permissionLinuxRecheckHint")},
        LinuxPanelCase{"notifications_unread",
                       nothingFound(NotificationPermissionStatus::unknown),
                       {kMicrophoneMissing,
                        kPasteMissing,
                        kShortcutsMissing,
                        {"bell", "notificationPermissionTitle",
                         "permissionLinuxNotificationsDetail", "optional+uiOpenSettings"}},
                       QStringLiteral("permissionLinuxRecheckHint")},
        LinuxPanelCase{
            "all_found",
            grantedPermissions(),
            {{"mic.fill", "uiMicrophone", "permissionLinuxMicrophoneFound", "allowed"},
             {"hand.tap.fill", "permissionLinuxPasteTitle", "permissionLinuxPasteFound", "allowed"},
             {"keyboard", "permissionLinuxShortcutsTitle", "permissionLinuxShortcutsFound",
              "allowed"},
             {"bell", "notificationPermissionTitle", "permissionLinuxNotificationsDetail",
              "allowed"}},
            QStringLiteral("uiAllPermissionsAreEnabled")}),
    [](const ::testing::TestParamInfo<LinuxPanelCase>& info) {
      return std::string(info.param.name);
    });

// An action that fails says so on screen: a toast titled with the row's title and the message
// that the setting could not be opened (before, only the log had it).
TEST(PermissionActionFailureTest, AFailedActionShowsAToastTitledByItsRow) {
  OnboardingHarness h;
  h.shell.system.platformValue = HostPlatform::macos;
  h.publish([](OrvaneCoordinatorState& s) {
    s.firstRun.onboardingStartsAtPermissions = true;
    s.shortcutBindings = Shared<BindingTable>::of(boundVoiceInput());
    PermissionState p = grantedPermissions();
    // The row has to be ungranted to have a button; the others stay granted.
    p.accessibility = PermissionStatus::denied;
    s.permissions = p;
  });
  OnboardingPage& page = h.show();
  // Armed after show() and right before the click, so that the failure meets the button's action
  // and not something the page does while it opens.
  h.shell.coordinator.outcome.failNext(std::runtime_error("no handler for inputInjection"));
  click(byKey<GuideButton>(page, QStringLiteral("permission-action-hand.tap.fill")));
  runTask(waitUntil([&] { return !h.shell.coordinator.toasts.isEmpty(); }));
  // An ASSERT, because first() below must not be called on an empty list; it also rules out a
  // second toast for the one failure.
  ASSERT_EQ(h.shell.coordinator.toasts.size(), 1);
  // The toast carries message keys, so they are compared without a translation. The title is the
  // row's own, and the message key is the general one, not the text of the exception.
  EXPECT_EQ(h.shell.coordinator.toasts.first().title.messageKey, QStringLiteral("uiAccessibility"));
  EXPECT_EQ(h.shell.coordinator.toasts.first().message.messageKey,
            QStringLiteral("permissionActionFailed"));
}

}  // namespace
}  // namespace orvane::test
