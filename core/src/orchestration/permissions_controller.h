#pragma once

#include <QCoroTask>
#include <QObject>

#include "core/src/orchestration/permission_state.h"
#include "core/src/ports/port_enums.h"

namespace orvane {

// The application's view of the system permissions; re-reads them on request or, while
// polling, every 600 ms.
class PermissionsController : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~PermissionsController() override = default;

  virtual PermissionState state() const = 0;
  // Re-reads the permissions; concurrent calls share one read.
  virtual QCoro::Task<PermissionState> refresh() = 0;
  virtual void startPolling() = 0;
  virtual void stopPolling() = 0;
  // Asks for the microphone permission, refreshes, and answers what the request answered; a
  // failure of the request reaches the caller.
  virtual QCoro::Task<PermissionStatus> request() = 0;
  // Opens the system settings page of the permission; a failure reaches the caller.
  virtual QCoro::Task<void> openSettings(PermissionKind kind) = 0;
  // Asks for the notification permission or sends the user to its settings, then refreshes;
  // concurrent calls share one run.
  virtual QCoro::Task<void> manageNotifications() = 0;
  virtual QCoro::Task<void> dispose() = 0;

 signals:
  void changed();
};

}  // namespace orvane
