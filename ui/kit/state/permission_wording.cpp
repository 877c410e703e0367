/*
 * Chooses the texts and actions of the permission rows by kind and host, and runs those actions.
 * The title and paste-hint functions return a message key for the caller to look up, while the
 * detail functions return text already looked up in `l10n`. runPermissionAction wraps a task in
 * reportingFailure and detaches it, so a failure ends in a log line and a toast and does not reach
 * the caller.
 */
#include "ui/kit/state/permission_wording.h"

#include "core/src/orchestration/toast_item.h"
#include "core/src/util/detach.h"
#include "core/src/util/logger.h"
#include "ui/kit/state/coordinator_api.h"

namespace orvane {

namespace {

Logger permissionLog() {
  return Logger(QStringLiteral("orvane.app.permissions"));
}

// The task and the key are taken by value, so the coroutine owns them while it waits. The
// coordinator is only referenced and must outlive the action.
QCoro::Task<void> reportingFailure(QCoro::Task<void> action, CoordinatorApi& coordinator,
                                   QString titleKey) {
  try {
    // Awaiting the task rethrows its exception here, which is what lets the handler below see a
    // failure that happens later.
    co_await std::move(action);
  } catch (const std::exception& failure) {
    permissionLog().warning(QStringLiteral("the permission action failed: ") +
                            QString::fromUtf8(failure.what()));
    coordinator.presentToast(
        ToastItem(LocalizedMessage::keyed(QStringLiteral("permissionActionFailed")),
                  LocalizedMessage::keyed(titleKey)),
        std::nullopt);
  }
}

}  // namespace

QString permissionTitleKey(PermissionKind kind, HostPlatform platform) {
  const bool linux = platform == HostPlatform::linux;
  switch (kind) {
    case PermissionKind::microphone:
      return QStringLiteral("uiMicrophone");
    case PermissionKind::inputInjection:
      return linux ? QStringLiteral("permissionLinuxPasteTitle")
                   : QStringLiteral("uiAccessibility");
    case PermissionKind::globalKeyObservation:
      return linux ? QStringLiteral("permissionLinuxShortcutsTitle")
                   : QStringLiteral("uiInputMonitoring");
    // This title is the same on every host, so the case shares the final return.
    case PermissionKind::systemAudioCapture:
      break;
  }
  return QStringLiteral("systemAudioPermissionTitle");
}

QString linuxPermissionDetail(PermissionKind kind, PermissionStatus status, HostPlatform platform,
                              const AppL10n& l10n) {
  if (platform != HostPlatform::linux)
    return {};
  // Every status other than authorized takes the text for the failed probe.
  const bool found = status == PermissionStatus::authorized;
  switch (kind) {
    case PermissionKind::microphone:
      return l10n.string(found ? QStringLiteral("permissionLinuxMicrophoneFound")
                               : QStringLiteral("permissionLinuxMicrophoneMissing"));
    case PermissionKind::inputInjection:
      return l10n.string(found ? QStringLiteral("permissionLinuxPasteFound")
                               : QStringLiteral("permissionLinuxPasteMissing"));
    case PermissionKind::globalKeyObservation:
      return l10n.string(found ? QStringLiteral("permissionLinuxShortcutsFound")
                               : QStringLiteral("permissionLinuxShortcutsMissing"));
    case PermissionKind::systemAudioCapture:
      break;
  }
  return {};
}

bool permissionActionHelps(PermissionKind kind, HostPlatform platform) {
  // On Linux the microphone gives false and system audio true; on other hosts each kind gives
  // true.
  return platform != HostPlatform::linux || kind == PermissionKind::systemAudioCapture;
}

bool notificationActionHelps(NotificationPermissionStatus status, HostPlatform platform) {
  // Linux together with denied is the only pair that gives false.
  return platform != HostPlatform::linux || status != NotificationPermissionStatus::denied;
}

QString autoPasteHintKey(HostPlatform platform) {
  // The Linux key is also the one linuxPermissionDetail uses for inputInjection when it is not
  // authorized, so a change to that message shows in both the banner and the row.
  return platform == HostPlatform::linux ? QStringLiteral("permissionLinuxPasteMissing")
                                         : QStringLiteral("accessibilityPastePermissionHint");
}

QString notificationPermissionDetail(HostPlatform platform, const AppL10n& l10n) {
  switch (platform) {
    case HostPlatform::windows:
      return l10n.string(QStringLiteral("windowsNotificationSettingsHint"));
    case HostPlatform::linux:
      return l10n.string(QStringLiteral("permissionLinuxNotificationsDetail"));
    // The remaining hosts, macOS among them, share the general description below.
    default:
      break;
  }
  return l10n.string(QStringLiteral("notificationPermissionDescription"));
}

void runPermissionAction(QCoro::Task<void> action, CoordinatorApi& coordinator,
                         const QString& titleKey) {
  // The key is copied into the coroutine's parameter, so the caller's string may go once this
  // returns. The message here is for an exception that escapes reportingFailure itself, such as
  // one thrown while the toast is presented.
  detach(reportingFailure(std::move(action), coordinator, titleKey), permissionLog(),
         QStringLiteral("reporting a failed permission action failed"));
}

}  // namespace orvane
