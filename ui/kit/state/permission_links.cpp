/*
 * Forwards permission actions to the coordinator. request() refreshes the statuses only after the
 * action has finished, so an action that throws ends the request without a refresh.
 */
#include "ui/kit/state/permission_links.h"

#include "ui/kit/state/coordinator_api.h"

namespace orvane {

namespace {

QCoro::Task<void> actOn(CoordinatorApi& coordinator, PermissionKind kind) {
  switch (kind) {
    case PermissionKind::microphone:
      return coordinator.requestMicrophonePermission();
    case PermissionKind::inputInjection:
      return coordinator.openAccessibilitySettings();
    case PermissionKind::globalKeyObservation:
      return coordinator.openInputMonitoringSettings();
    case PermissionKind::systemAudioCapture:
      return coordinator.openSystemAudioPermissionSettings();
  }
  // Reached only for a value outside the enumerators; request() then refreshes a second time.
  return coordinator.refreshPermissions();
}

}  // namespace

QCoro::Task<void> PermissionLinks::request(PermissionKind kind) {
  // Taken before the first wait, so the coroutine does not read this object afterwards. The
  // coordinator itself must live until the request ends.
  CoordinatorApi& coordinator = coordinator_;
  auto acting = actOn(coordinator, kind);
  co_await acting;
  auto refreshing = coordinator.refreshPermissions();
  co_await refreshing;
}

QCoro::Task<void> PermissionLinks::refresh() {
  auto refreshing = coordinator_.refreshPermissions();
  co_await refreshing;
}

void PermissionLinks::startLivePolling() {
  coordinator_.startLivePermissionPolling();
}

void PermissionLinks::stopLivePolling() {
  coordinator_.stopLivePermissionPolling();
}

}  // namespace orvane
