// The permission step: each row's badge and button per state, the footer per condition, and
// what the buttons call.
#include <gtest/gtest.h>

#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"
#include "tests/support/ui/widget_lookup.h"
#include "tests/support/wait_until.h"
#include "tests/ui/features/onboarding/onboarding_harness.h"
#include "ui/app/widgets/symbol_icon.h"
#include "ui/features/onboarding/guide_button.h"
#include "ui/features/onboarding/permission_setup_panel.h"

namespace orvane::test {
namespace {

// A row as the panel shows it: "<badge>" or "<badge>+<action label key>".
struct ShownRow {
  QString symbol;
  QString shown;
  bool operator==(const ShownRow&) const = default;
};

void PrintTo(const ShownRow& row, std::ostream* out) {
  *out << row.symbol.toStdString() << ": " << row.shown.toStdString();
}

struct PanelCase {
  const char* name;
  std::function<void(OrvaneCoordinatorState&)> state;
  QList<ShownRow> rows;
  QString monitoringDescriptionKey;
  QString footerKey;
};

void PrintTo(const PanelCase& row, std::ostream* out) {
  *out << row.name;
}

BindingTable boundVoiceInput() {
  BindingTable table;
  table.voiceInput.chord = StoredChord::keyed(QStringLiteral("AltRight"));
  return table;
}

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

TEST_P(PermissionPanelTest, BadgesButtonsAndFooter) {
  const PanelCase& row = GetParam();
  OnboardingHarness h;
  h.publish([&](OrvaneCoordinatorState& s) {
    s.firstRun.onboardingStartsAtPermissions = true;
    s.shortcutBindings = Shared<BindingTable>::of(boundVoiceInput());
    row.state(s);
  });
  OnboardingPage& page = h.show();
  auto* panel = qobject_cast<PermissionSetupPanel*>(page.currentStep());
  ASSERT_NE(panel, nullptr);
  const AppL10n l10n = h.shell.context->l10n();
  QList<ShownRow> shown;
  for (const PermissionRow& permission : panel->rows()) {
    auto* badge =
        byKey<PermissionBadgeView>(*panel, QStringLiteral("permission-badge-") + permission.symbol);
    auto* title =
        byKey<GuideLabel>(*panel, QStringLiteral("permission-title-") + permission.symbol);
    ASSERT_TRUE(badge && title);
    EXPECT_EQ(title->text(), l10n.string(permission.titleKey));
    QString text = badgeName(badge->badge());
    EXPECT_EQ(badge->label(), l10n.string(permissionBadgeLabelKey(badge->badge())));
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
  EXPECT_TRUE(monitoring->text().startsWith(
      l10n.lookup(row.monitoringDescriptionKey, {{QStringLiteral("shortcutLabels"), QString()}})
          .left(12)))
      << monitoring->text().toStdString();
  EXPECT_EQ(panel->footerText()->text(), l10n.string(row.footerKey));
}

PermissionState withNotifications(NotificationPermissionStatus status) {
  PermissionState p = grantedPermissions();
  p.notifications = status;
  return p;
}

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
                    s.permissions = withNotifications(NotificationPermissionStatus::unsupported);
                  },
                  {{"mic.fill", "allowed"}, {"hand.tap.fill", "allowed"}, {"keyboard", "allowed"}},
                  kRequired,
                  QStringLiteral("uiAllPermissionsAreEnabled")},
        PanelCase{"nothing_bound",
                  [](OrvaneCoordinatorState& s) {
                    PermissionState p = grantedPermissions(false);
                    p.inputMonitoring = PermissionStatus::unknown;
                    s.permissions = p;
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
  QStringList calls;
};

void PrintTo(const ActionCase& row, std::ostream* out) {
  *out << row.name;
}

class PermissionActionTest : public ::testing::TestWithParam<ActionCase> {};

TEST_P(PermissionActionTest, ButtonsGoThroughThePermissionActions) {
  OnboardingHarness h;
  h.publish([](OrvaneCoordinatorState& s) {
    s.firstRun.onboardingStartsAtPermissions = true;
    s.shortcutBindings = Shared<BindingTable>::of(boundVoiceInput());
    PermissionState p;
    p.microphone = PermissionStatus::denied;
    p.inputMonitoringRequired = true;
    p.notifications = NotificationPermissionStatus::notDetermined;
    s.permissions = p;
  });
  OnboardingPage& page = h.show();
  h.shell.coordinator.log.calls.clear();
  click(byKey<GuideButton>(page, GetParam().button));
  runTask(
      waitUntil([&] { return h.shell.coordinator.log.calls.size() >= GetParam().calls.size(); }));
  EXPECT_EQ(h.shell.coordinator.log.calls, GetParam().calls);
}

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

}  // namespace
}  // namespace orvane::test
