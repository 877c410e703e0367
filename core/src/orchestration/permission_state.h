#pragma once

#include <QString>

#include "core/src/ports/permission_snapshot.h"
#include "core/src/ports/port_enums.h"
#include "core/src/util/wire_enum.h"

namespace orvane {

// The permissions the application depends on, as the permissions controller last read them.
// The default value is the state before the first read.
struct PermissionState {
  PermissionStatus microphone = PermissionStatus::unknown;
  PermissionStatus accessibility = PermissionStatus::unknown;
  PermissionStatus inputMonitoring = PermissionStatus::unknown;
  // The current shortcuts need input monitoring.
  bool inputMonitoringRequired = false;
  PermissionStatus systemAudio = PermissionStatus::unknown;
  NotificationPermissionStatus notifications = NotificationPermissionStatus::unsupported;
  // Why the microphone is not authorized, when the host tells.
  MicrophoneIssue microphoneIssue = MicrophoneIssue::none;

  bool operator==(const PermissionState&) const = default;

  // What recording and the first-run decision need: microphone and accessibility authorised,
  // and input monitoring too when the shortcuts need it.
  // Built from a snapshot of the four system permissions.
  static PermissionState of(const PermissionSnapshot& snapshot, bool inputMonitoringRequired,
                            NotificationPermissionStatus notifications) {
    return PermissionState{snapshot.microphone,           snapshot.inputInjection,
                           snapshot.globalKeyObservation, inputMonitoringRequired,
                           snapshot.systemAudioCapture,   notifications,
                           snapshot.microphoneIssue};
  }
  // The four statuses as a snapshot (accessibility is the input-injection right, input
  // monitoring the global key observation).
  PermissionSnapshot snapshot() const {
    return PermissionSnapshot{microphone, accessibility, inputMonitoring, systemAudio,
                              microphoneIssue};
  }
  // Everything the application asks for is granted; system audio does not count.
  bool allPermissionsAuthorized() const {
    return requiredPermissionsGranted() &&
           (notifications == NotificationPermissionStatus::authorized ||
            notifications == NotificationPermissionStatus::unsupported);
  }
  // "PermissionState(mic: authorized, accessibility: ..., required: true)".
  QString toString() const {
    return QStringLiteral("PermissionState(mic: ") + toWireName(microphone) +
           QStringLiteral(", accessibility: ") + toWireName(accessibility) +
           QStringLiteral(", inputMonitoring: ") + toWireName(inputMonitoring) +
           QStringLiteral(", systemAudio: ") + toWireName(systemAudio) +
           QStringLiteral(", notifications: ") + toWireName(notifications) +
           QStringLiteral(", required: ") +
           (inputMonitoringRequired ? QStringLiteral("true") : QStringLiteral("false")) + u')';
  }

  bool requiredPermissionsGranted() const {
    return microphone == PermissionStatus::authorized &&
           accessibility == PermissionStatus::authorized &&
           (!inputMonitoringRequired || inputMonitoring == PermissionStatus::authorized);
  }
};

}  // namespace orvane
