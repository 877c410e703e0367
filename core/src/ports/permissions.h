#pragma once

#include <QCoroTask>

#include "core/src/ports/permission_snapshot.h"
#include "core/src/ports/port_enums.h"

namespace orvane {

// The system permissions. Callers treat a failure as data (an all-unknown snapshot).
class Permissions {
 public:
  virtual ~Permissions() = default;

  virtual QCoro::Task<PermissionSnapshot> snapshot() = 0;
  // Asks the system for the permission (the application asks this way only for the
  // microphone); an answer other than authorised or denied gives `unknown`.
  virtual QCoro::Task<PermissionStatus> request(PermissionKind kind) = 0;
  // Opens the system settings page of the permission.
  virtual QCoro::Task<void> openSettings(PermissionKind kind) = 0;
};

}  // namespace orvane
