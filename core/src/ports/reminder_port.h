#pragma once

#include <QCoroTask>
#include <QString>

#include "core/src/ports/port_enums.h"
#include "core/src/ports/reminder_snapshot.h"
#include "core/src/util/instant.h"

namespace orvane {

// Timed reminders delivered as system notifications.
class ReminderPort {
 public:
  virtual ~ReminderPort() = default;

  // An unrecognised answer gives `unknown`.
  virtual QCoro::Task<NotificationPermissionStatus> authorizationStatus() = 0;
  // Whether the permission was granted.
  virtual QCoro::Task<bool> requestAuthorization() = 0;
  virtual QCoro::Task<void> openSettings() = 0;
  // Schedules a notification with `title` for the time `at`, identified by `id`.
  virtual QCoro::Task<void> schedule(Instant at, QString id, QString title) = 0;
  virtual QCoro::Task<void> cancel(QString id) = 0;
  virtual QCoro::Task<ReminderSnapshot> snapshot() = 0;
};

}  // namespace orvane
