#pragma once

#include "core/src/ports/permission_snapshot.h"
#include "core/src/ports/port_enums.h"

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

  bool operator==(const PermissionState&) const = default;

  // What recording and the first-run decision need: microphone and accessibility authorised,
  // and input monitoring too when the shortcuts need it.
  bool requiredPermissionsGranted() const {
    return microphone == PermissionStatus::authorized &&
           accessibility == PermissionStatus::authorized &&
           (!inputMonitoringRequired || inputMonitoring == PermissionStatus::authorized);
  }
};

}  // namespace orvane
