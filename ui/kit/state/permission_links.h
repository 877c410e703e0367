#pragma once

#include <QCoroTask>

#include "core/src/ports/port_enums.h"

namespace orvane {

class CoordinatorApi;

// The one way the screens and the menu-bar item act on a system permission: the microphone is
// asked for, the others open their settings page; the statuses are read again afterwards.
// Failures reach the caller unchanged.
class PermissionLinks {
 public:
  explicit PermissionLinks(CoordinatorApi& coordinator) : coordinator_(coordinator) {}

  QCoro::Task<void> request(PermissionKind kind);
  QCoro::Task<void> refresh();
  void startLivePolling();
  void stopLivePolling();

 private:
  CoordinatorApi& coordinator_;
};

}  // namespace orvane
