/*
 * Turns a permission snapshot into the plain values the setup panel draws, with no widgets and no
 * state of its own. permissionRows lists the rows; each row then derives its badge and whether it
 * has a button from its own fields, and the footer is worked out separately from the same
 * snapshot. Titles, action labels and badges leave here as string keys for the caller to look up,
 * while the description is already translated text.
 */
#include "ui/features/onboarding/permission_rows.h"

#include "ui/kit/state/permission_wording.h"

namespace orvane {

namespace {

// Whatever is neither authorized nor denied, such as notDetermined, folds into unknown.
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

// The optional test runs first, so a denied row that is not required reads optional instead of
// needsYou; once authorized it reads allowed like a required one.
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

// An ungranted row that is not required still gets its button if offersActionWhileOptional is set:
// a denied notification row has one where its action helps, input monitoring that is not required
// has none.
bool PermissionRow::showsAction() const {
  return actionHelps && status != PermissionStatus::authorized &&
         (required || offersActionWhileOptional);
}

// The rows are filled by position, in the field order of PermissionRow. The two bools after the
// status are required and offersActionWhileOptional; swapping them, or reordering the fields,
// would still compile.
QList<PermissionRow> permissionRows(const PermissionState& permissions, HostPlatform platform,
                                    const QString& boundShortcuts, const AppL10n& l10n) {
  const QString allow = QStringLiteral("uiAllow");
  const QString openSettings = QStringLiteral("uiOpenSettings");
  const bool linux = platform == HostPlatform::linux;
  // On Linux a row says what the session's probe checks (see permission_wording.h).
  const auto detail = [&](PermissionKind kind, PermissionStatus status, const QString& otherwise) {
    return linux ? linuxPermissionDetail(kind, status, platform, l10n) : otherwise;
  };
  QList<PermissionRow> rows;
  rows << PermissionRow{
      QStringLiteral("mic.fill"),
      permissionTitleKey(PermissionKind::microphone, platform),
      detail(PermissionKind::microphone, permissions.microphone,
             l10n.string(QStringLiteral("uiRequiredForVoiceInputAndMeetingRecording"))),
      allow,
      permissions.microphone,
      true,
      false,
      PermissionKind::microphone,
      permissionActionHelps(PermissionKind::microphone, platform)};
  if (platform != HostPlatform::windows) {
    rows << PermissionRow{
        QStringLiteral("hand.tap.fill"),
        permissionTitleKey(PermissionKind::inputInjection, platform),
        detail(PermissionKind::inputInjection, permissions.accessibility,
               l10n.string(QStringLiteral("uiRequiredForAutoPasteWithoutItTextIsCopiedTo"))),
        openSettings,
        permissions.accessibility,
        true,
        false,
        PermissionKind::inputInjection,
        permissionActionHelps(PermissionKind::inputInjection, platform)};
    // No bound shortcut takes precedence over the Linux probe wording, so the row says it is not
    // needed on Linux too. The status and the required flag still come from the snapshot.
    const QString monitoring =
        boundShortcuts.isEmpty()
            ? l10n.string(QStringLiteral("uiNotNeededRightNowGlobalShortcutsAreOff"))
            : detail(PermissionKind::globalKeyObservation, permissions.inputMonitoring,
                     l10n.lookup(QStringLiteral("uiRequiredForTheShortcutsOutsideOrvane"),
                                 {{QStringLiteral("shortcutLabels"), boundShortcuts}}));
    rows << PermissionRow{QStringLiteral("keyboard"),
                          permissionTitleKey(PermissionKind::globalKeyObservation, platform),
                          monitoring,
                          openSettings,
                          permissions.inputMonitoring,
                          permissions.inputMonitoringRequired,
                          false,
                          PermissionKind::globalKeyObservation,
                          permissionActionHelps(PermissionKind::globalKeyObservation, platform)};
  }
  if (permissions.notifications != NotificationPermissionStatus::unsupported) {
    // A status not yet determined is labelled as a request, every other one as a way to the
    // settings. The empty request is what sends the button to the notification action.
    rows << PermissionRow{QStringLiteral("bell"),
                          QStringLiteral("notificationPermissionTitle"),
                          notificationPermissionDetail(platform, l10n),
                          permissions.notifications == NotificationPermissionStatus::notDetermined
                              ? allow
                              : openSettings,
                          notificationAsPermission(permissions.notifications),
                          false,
                          true,
                          std::nullopt,
                          notificationActionHelps(permissions.notifications, platform)};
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

// Goes from the strongest state to the weakest: tested in the other order, a full grant could end
// up with the hint about optional permissions.
PermissionFooter permissionFooter(const PermissionState& permissions, HostPlatform platform) {
  if (permissions.allPermissionsAuthorized())
    return {QStringLiteral("checkmark.circle"), true, QStringLiteral("uiAllPermissionsAreEnabled")};
  if (permissions.requiredPermissionsGranted())
    return {QStringLiteral("info.circle"), false,
            QStringLiteral("notificationPermissionOptionalHint")};
  // On Linux nothing is granted in a settings pane: the probes run again by themselves.
  return {QStringLiteral("info.circle"), false,
          platform == HostPlatform::linux ? QStringLiteral("permissionLinuxRecheckHint")
                                          : QStringLiteral("onboardingPermissionReturnHint")};
}

}  // namespace orvane
