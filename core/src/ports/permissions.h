#pragma once

#include <QCoroTask>
#include <functional>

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
  // Whether the system tells of every change of the statuses, by calling the callback given
  // here: the statuses are then read again on each change instead of every so often.
  virtual bool reportsChanges() const { return false; }
  virtual void setOnChange(std::function<void()> changed) { (void)changed; }
};

}  // namespace orvane
