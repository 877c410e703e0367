/*
 * Turns the answers of the permissions port and the reminders port into one stored state and
 * signals when it differs from the last. Polling ticks, the port's change callback, request() and
 * manageNotifications() all lead to refresh(), which runs readOnce() or joins the one under way.
 * readOnce() asks the two ports one after the other, then stores, signals and calls the
 * notification hook. After dispose() a refresh still reads and stores, but no signal is emitted
 * and polling cannot start again.
 */
#include "core/src/orchestration/default_permissions_controller.h"

#include "core/src/util/detach.h"
#include "core/src/util/logger.h"
#include "core/src/util/with_timeout.h"

namespace orvane {

namespace {

const Logger kLog(QStringLiteral("orvane.orchestration"));

// Drops the answer for detached refreshes: readOnce() has stored the state by then, so nobody
// needs the result.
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
      hooks_(std::move(hooks)) {
  // A change comes through the event loop, never during a call of this controller.
  permissions_.setOnChange([this, alive = std::weak_ptr<const bool>(alive_)] {
    // The weak pointer is tested first because closed_ belongs to the controller and may be read
    // only while that exists.
    if (alive.expired() || closed_)
      return;
    detach(awaitRefresh(refresh()), kLog, QStringLiteral("permission change refresh failed"));
  });
}

DefaultPermissionsController::~DefaultPermissionsController() {
  // The timer's tick captures a bare `this` with no lifetime check, so it must not fire after
  // destruction.
  polling_.cancel();
}

QCoro::Task<PermissionState> DefaultPermissionsController::refresh() {
  return refresh_.run([this] { return readOnce(); });
}

QCoro::Task<NotificationPermissionStatus> DefaultPermissionsController::notificationStatus() {
  try {
    co_return co_await reminders_.authorizationStatus();
  } catch (...) {
    // A failing port replaces the known status with `unknown`, while a timeout in readOnce() keeps
    // the known one.
    co_return NotificationPermissionStatus::unknown;
  }
}

QCoro::Task<PermissionState> DefaultPermissionsController::readOnce() {
  const std::weak_ptr<const bool> alive = alive_;
  // Every dictation start waits for a refresh: a port that never answers must not make every
  // later shortcut press wait with it. A read that takes too long keeps what was known.
  const PermissionState known = state_;
  PermissionSnapshot snapshot;
  try {
    QCoro::Task<PermissionSnapshot> reading = permissions_.snapshot();
    snapshot = co_await withTimeout(scheduler_, std::move(reading), kPortReadLimit);
  } catch (const TimeoutException&) {
    kLog.warning(QStringLiteral("the permission snapshot did not come within ") +
                 QString::number(kPortReadLimit.count()) +
                 QStringLiteral("ms; keeping the last known permissions"));
    snapshot = known.snapshot();
  } catch (...) {
    snapshot = PermissionSnapshot();
  }
  // The controller may be gone after a wait, so this path uses locals alone. hooks_ went with it,
  // hence the fixed `false` for the requirement.
  if (alive.expired())
    co_return PermissionState::of(snapshot, false, known.notifications);
  NotificationPermissionStatus notifications = known.notifications;
  // The second limit starts after the first wait has ended: with both ports silent, a refresh
  // takes about 2000 + 2000 = 4000 ms.
  try {
    QCoro::Task<NotificationPermissionStatus> reading = notificationStatus();
    notifications = co_await withTimeout(scheduler_, std::move(reading), kPortReadLimit);
  } catch (const TimeoutException&) {
    kLog.warning(QStringLiteral("the notification status did not come within ") +
                 QString::number(kPortReadLimit.count()) +
                 QStringLiteral("ms; keeping the last known status"));
  }
  if (alive.expired())
    co_return PermissionState::of(snapshot, false, notifications);
  // Asked anew on each read, so a changed requirement alone can change the state; an unset hook
  // means not required.
  const bool required = hooks_.inputMonitoringRequired && hooks_.inputMonitoringRequired();
  const PermissionState next = PermissionState::of(snapshot, required, notifications);
  // Copied before state_ is overwritten, as the notification comparison below still needs the old
  // status.
  const PermissionState previous = state_;
  if (next != previous) {
    state_ = next;
    if (!closed_)
      emit changed();
  }
  // The reconciliation of reminders may wait on the reminders port: it runs on its own, so the
  // refresh (and the dictation start waiting for it) never waits for it.
  if (next.notifications != previous.notifications && hooks_.notificationStatusChanged)
    detach(hooks_.notificationStatusChanged(), kLog,
           QStringLiteral("reacting to the notification permission change failed"));
  co_return PermissionState(next);
}

void DefaultPermissionsController::startPolling() {
  if (live_ || closed_)
    return;
  live_ = true;
  const auto tick = [this] {
    detach(awaitRefresh(refresh()), kLog, QStringLiteral("permission polling refresh failed"));
  };
  if (!permissions_.reportsChanges())
    polling_.arm(scheduler_.periodic(kPollingPeriod, tick));
  // Reads at once, so the first answer does not wait 600 ms for the timer, and a port without a
  // timer is read at the start too.
  tick();
}

void DefaultPermissionsController::stopPolling() {
  // This ends the timer only: a refresh under way finishes, and the port's change callback still
  // refreshes until dispose().
  live_ = false;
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
      // `unknown` also covers a status read that threw, so a failing port leads to the settings,
      // not to an authorization request.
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
  live_ = false;
  closed_ = true;
  co_return;
}

}  // namespace orvane
