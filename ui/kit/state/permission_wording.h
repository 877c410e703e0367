#pragma once

#include <QCoroTask>
#include <QString>

#include "core/src/ports/port_enums.h"
#include "ui/kit/l10n/app_l10n.h"

namespace orvane {

class CoordinatorApi;

// What the permission rows of the onboarding guide and of the settings say and offer on a host.
// On Linux nothing grants these rights: each status is a probe of the session (the microphone:
// a sound server with an input; paste: the XTEST extension; global keys: XInput 2; system
// audio: the user's opt-in and a monitor of the default output; notifications: a notification
// service on the session bus). So the Linux rows are named for what they do, say what the probe
// checks and what to do when it fails, and offer only the actions that can change the probe.

// The message key of a row's title.
QString permissionTitleKey(PermissionKind kind, HostPlatform platform);
// On Linux, one line for the row: what the probe of `kind` checks while it passes, what to do
// while it fails (also while it could not be read). Empty on other hosts and for system audio
// (its row has its own dialog).
QString linuxPermissionDetail(PermissionKind kind, PermissionStatus status, HostPlatform platform,
                              const AppL10n& l10n);
// Whether the row's action (ask, or open the settings) can change what the row shows. On Linux
// only the system-audio opt-in can; nothing opens a setting that adds a sound server, XTEST or
// XInput 2.
bool permissionActionHelps(PermissionKind kind, HostPlatform platform);
// The same for the notification row: on Linux, opening the notification settings helps only
// while a notification service answers.
bool notificationActionHelps(NotificationPermissionStatus status, HostPlatform platform);
// The text of the banner that says automatic paste is off: on Linux what the session lacks.
QString autoPasteHintKey(HostPlatform platform);
// The notification row's description.
QString notificationPermissionDetail(HostPlatform platform, const AppL10n& l10n);

// Runs a row's action without waiting for it; when it fails, the failure is logged and a toast
// titled with the row's title says so on screen.
void runPermissionAction(QCoro::Task<void> action, CoordinatorApi& coordinator,
                         const QString& titleKey);

}  // namespace orvane
