#pragma once

#include "core/src/orchestration/collaborator_hooks.h"
#include "core/src/orchestration/permissions_controller.h"
#include "core/src/ports/permissions.h"
#include "core/src/ports/reminder_port.h"
#include "core/src/util/scheduler.h"
#include "core/src/util/shared_task.h"

namespace orvane {

// Reads the system permissions through the permissions and reminders ports and publishes the
// state whenever it changed. One refresh runs at a time: callers (the 600 ms polling timer,
// the coordinator, the sessions) that come while one runs share its answer, so a slow platform
// never piles refreshes up. A port that fails reads as `unknown`. A port that tells of every
// change is read again on each change instead: its live statuses need no timer, so a page that
// shows them sleeps while nothing changes.
class DefaultPermissionsController final : public PermissionsController {
  Q_OBJECT

 public:
  static constexpr Millis kPollingPeriod{600};
  // How long a refresh waits for the permissions or the reminders port.
  static constexpr Millis kPortReadLimit{2000};

  DefaultPermissionsController(Permissions& permissions, ReminderPort& reminders,
                               Scheduler& scheduler, PermissionsHooks hooks);
  ~DefaultPermissionsController() override;

  PermissionState state() const override { return state_; }
  QCoro::Task<PermissionState> refresh() override;
  void startPolling() override;
  void stopPolling() override;
  // Live statuses are on: polled, or read on each change the port tells of.
  bool isPolling() const { return live_; }
  QCoro::Task<PermissionStatus> request() override;
  QCoro::Task<void> openSettings(PermissionKind kind) override;
  QCoro::Task<void> manageNotifications() override;
  QCoro::Task<void> dispose() override;

 private:
  QCoro::Task<PermissionState> readOnce();
  QCoro::Task<void> manageOnce();
  QCoro::Task<NotificationPermissionStatus> notificationStatus();

  Permissions& permissions_;
  ReminderPort& reminders_;
  Scheduler& scheduler_;
  PermissionsHooks hooks_;
  PermissionState state_;
  SharedTask<PermissionState> refresh_;
  SharedTask<void> manage_;
  TaskSlot polling_;
  bool live_ = false;
  bool closed_ = false;
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace orvane
