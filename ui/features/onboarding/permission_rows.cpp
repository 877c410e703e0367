#include "ui/features/onboarding/permission_rows.h"

namespace orvane {

namespace {

PermissionStatus notificationAsPermission(NotificationPermissionStatus status) {
  switch (status) {
    case NotificationPermissionStatus::authorized:
      return PermissionStatus::authorized;
    case NotificationPermissionStatus::denied:
      return PermissionStatus::denied;
    default:
      return PermissionStatus::unknown;
  }
}

}  // namespace

PermissionBadge PermissionRow::badge() const {
  if (!required && status != PermissionStatus::authorized)
    return PermissionBadge::optional;
  switch (status) {
    case PermissionStatus::authorized:
      return PermissionBadge::allowed;
    case PermissionStatus::denied:
      return PermissionBadge::needsYou;
    case PermissionStatus::unknown:
      break;
  }
  return PermissionBadge::notSet;
}

bool PermissionRow::showsAction() const {
  return status != PermissionStatus::authorized && (required || offersActionWhileOptional);
}

QList<PermissionRow> permissionRows(const PermissionState& permissions, HostPlatform platform,
                                    const QString& boundShortcuts, const AppL10n& l10n) {
  const QString allow = QStringLiteral("uiAllow");
  const QString openSettings = QStringLiteral("uiOpenSettings");
  QList<PermissionRow> rows;
  rows << PermissionRow{QStringLiteral("mic.fill"),
                        QStringLiteral("uiMicrophone"),
                        l10n.string(QStringLiteral("uiRequiredForVoiceInputAndMeetingRecording")),
                        allow,
                        permissions.microphone,
                        true,
                        false,
                        PermissionKind::microphone};
  if (platform != HostPlatform::windows) {
    rows << PermissionRow{
        QStringLiteral("hand.tap.fill"),
        QStringLiteral("uiAccessibility"),
        l10n.string(QStringLiteral("uiRequiredForAutoPasteWithoutItTextIsCopiedTo")),
        openSettings,
        permissions.accessibility,
        true,
        false,
        PermissionKind::inputInjection};
    const QString monitoring =
        boundShortcuts.isEmpty()
            ? l10n.string(QStringLiteral("uiNotNeededRightNowGlobalShortcutsAreOff"))
            : l10n.lookup(QStringLiteral("uiRequiredForTheShortcutsOutsideOrvane"),
                          {{QStringLiteral("shortcutLabels"), boundShortcuts}});
    rows << PermissionRow{QStringLiteral("keyboard"),
                          QStringLiteral("uiInputMonitoring"),
                          monitoring,
                          openSettings,
                          permissions.inputMonitoring,
                          permissions.inputMonitoringRequired,
                          false,
                          PermissionKind::globalKeyObservation};
  }
  if (permissions.notifications != NotificationPermissionStatus::unsupported) {
    rows << PermissionRow{QStringLiteral("bell"),
                          QStringLiteral("notificationPermissionTitle"),
                          l10n.string(platform == HostPlatform::windows
                                          ? QStringLiteral("windowsNotificationSettingsHint")
                                          : QStringLiteral("notificationPermissionDescription")),
                          permissions.notifications == NotificationPermissionStatus::notDetermined
                              ? allow
                              : openSettings,
                          notificationAsPermission(permissions.notifications),
                          false,
                          true,
                          std::nullopt};
  }
  return rows;
}

QString permissionBadgeLabelKey(PermissionBadge badge) {
  switch (badge) {
    case PermissionBadge::allowed:
      return QStringLiteral("uiAllowed");
    case PermissionBadge::needsYou:
      return QStringLiteral("uiNeedsYou");
    case PermissionBadge::notSet:
      return QStringLiteral("uiNotSet");
    case PermissionBadge::optional:
      break;
  }
  return QStringLiteral("uiOptional");
}

PermissionFooter permissionFooter(const PermissionState& permissions) {
  if (permissions.allPermissionsAuthorized())
    return {QStringLiteral("checkmark.circle"), true, QStringLiteral("uiAllPermissionsAreEnabled")};
  if (permissions.requiredPermissionsGranted())
    return {QStringLiteral("info.circle"), false,
            QStringLiteral("notificationPermissionOptionalHint")};
  return {QStringLiteral("info.circle"), false, QStringLiteral("onboardingPermissionReturnHint")};
}

}  // namespace orvane
