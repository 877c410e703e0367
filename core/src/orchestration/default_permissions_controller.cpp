#include "core/src/orchestration/default_permissions_controller.h"

#include "core/src/util/detach.h"
#include "core/src/util/logger.h"

namespace orvane {

namespace {

const Logger kLog(QStringLiteral("orvane.orchestration"));

QCoro::Task<void> awaitRefresh(QCoro::Task<PermissionState> refresh) {
  co_await refresh;
}

}  // namespace

DefaultPermissionsController::DefaultPermissionsController(Permissions& permissions,
                                                           ReminderPort& reminders,
                                                           Scheduler& scheduler,
                                                           PermissionsHooks hooks)
    : permissions_(permissions),
      reminders_(reminders),
      scheduler_(scheduler),
      hooks_(std::move(hooks)) {}

DefaultPermissionsController::~DefaultPermissionsController() {
  polling_.cancel();
}

QCoro::Task<PermissionState> DefaultPermissionsController::refresh() {
  return refresh_.run([this] { return readOnce(); });
}

QCoro::Task<NotificationPermissionStatus> DefaultPermissionsController::notificationStatus() {
  try {
    co_return co_await reminders_.authorizationStatus();
  } catch (...) {
    co_return NotificationPermissionStatus::unknown;
  }
}

QCoro::Task<PermissionState> DefaultPermissionsController::readOnce() {
  const std::weak_ptr<const bool> alive = alive_;
  PermissionSnapshot snapshot;
  try {
    snapshot = co_await permissions_.snapshot();
  } catch (...) {
    snapshot = PermissionSnapshot();
  }
  const NotificationPermissionStatus notifications = co_await notificationStatus();
  if (alive.expired())
    co_return PermissionState::of(snapshot, false, notifications);
  const bool required = hooks_.inputMonitoringRequired && hooks_.inputMonitoringRequired();
  const PermissionState next = PermissionState::of(snapshot, required, notifications);
  const PermissionState previous = state_;
  if (next != previous) {
    state_ = next;
    if (!closed_)
      emit changed();
  }
  if (next.notifications != previous.notifications && hooks_.notificationStatusChanged)
    co_await hooks_.notificationStatusChanged();
  co_return PermissionState(next);
}

void DefaultPermissionsController::startPolling() {
  if (polling_.isArmed() || closed_)
    return;
  const auto tick = [this] {
    detach(awaitRefresh(refresh()), kLog, QStringLiteral("permission polling refresh failed"));
  };
  polling_.arm(scheduler_.periodic(kPollingPeriod, tick));
  tick();
}

void DefaultPermissionsController::stopPolling() {
  polling_.cancel();
}

QCoro::Task<PermissionStatus> DefaultPermissionsController::request() {
  const PermissionStatus answer = co_await permissions_.request(PermissionKind::microphone);
  co_await refresh();
  co_return answer;
}

QCoro::Task<void> DefaultPermissionsController::openSettings(PermissionKind kind) {
  co_await permissions_.openSettings(kind);
}

QCoro::Task<void> DefaultPermissionsController::manageNotifications() {
  return manage_.run([this] { return manageOnce(); });
}

QCoro::Task<void> DefaultPermissionsController::manageOnce() {
  const NotificationPermissionStatus status = co_await notificationStatus();
  switch (status) {
    case NotificationPermissionStatus::unsupported:
      co_return;
    case NotificationPermissionStatus::notDetermined:
      co_await reminders_.requestAuthorization();
      break;
    case NotificationPermissionStatus::authorized:
    case NotificationPermissionStatus::denied:
    case NotificationPermissionStatus::unknown:
      co_await reminders_.openSettings();
      break;
  }
  // A refresh already running read the status before the change: wait for it, then read again.
  if (refresh_.isPending())
    co_await refresh();
  co_await refresh();
}

QCoro::Task<void> DefaultPermissionsController::dispose() {
  polling_.cancel();
  closed_ = true;
  co_return;
}

}  // namespace orvane
