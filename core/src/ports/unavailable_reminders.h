#pragma once

#include "core/src/ports/reminder_port.h"

namespace orvane {

// The reminders port of a host without notification scheduling: status `unsupported`, the
// request answers false, opening the settings, scheduling and cancelling fail with
// UnsupportedOperationException, and the snapshot is empty. Holds no resources.
class UnavailableReminders final : public ReminderPort {
 public:
  QCoro::Task<NotificationPermissionStatus> authorizationStatus() override;
  QCoro::Task<bool> requestAuthorization() override;
  QCoro::Task<void> openSettings() override;
  QCoro::Task<void> schedule(Instant at, QString id, QString title) override;
  QCoro::Task<void> cancel(QString id) override;
  QCoro::Task<ReminderSnapshot> snapshot() override;
};

}  // namespace orvane
