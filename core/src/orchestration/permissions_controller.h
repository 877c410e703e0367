#pragma once

#include <QCoroTask>
#include <QObject>

#include "core/src/orchestration/permission_state.h"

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
  virtual QCoro::Task<void> dispose() = 0;

 signals:
  void changed();
};

}  // namespace orvane
