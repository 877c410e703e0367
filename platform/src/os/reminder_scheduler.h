#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>

#include "platform/src/os/service_refusal.h"

namespace orvane::platform {

// A reminder operation that failed; the message is its localized description.
class ReminderSchedulerError : public ServiceRefusal {
 public:
  using ServiceRefusal::ServiceRefusal;
};

// The reminders pending and delivered, by identifier (UUID text in upper case).
struct ReminderSnapshot {
  QStringList pending;
  QStringList delivered;

  bool operator==(const ReminderSnapshot&) const = default;
};

// Schedules the quick-capture reminders as system notifications. Its operations may wait off
// the main thread; each task resumes on the main thread.
class ReminderScheduler {
 public:
  virtual ~ReminderScheduler() = default;

  // "authorized", "denied" or "notDetermined".
  virtual QCoro::Task<QString> authorizationStatus() = 0;
  // Whether the user allows notifications; throws ReminderSchedulerError when asking failed.
  virtual QCoro::Task<bool> requestAuthorization() = 0;
  // Throws ReminderSchedulerError (a blank title, a past time, notifications disabled, a
  // schedule that could not be kept).
  virtual QCoro::Task<void> schedule(QUuid id, QString title, QDateTime at, QString appName) = 0;
  // Throws ReminderSchedulerError when the cancel could not be kept (the reminder then stays).
  virtual QCoro::Task<void> cancel(QUuid id) = 0;
  virtual QCoro::Task<ReminderSnapshot> snapshot() = 0;
  // Opens the system's notification settings; false when nothing opened.
  virtual bool openNotificationSettings() = 0;
  // `changed` runs whenever authorizationStatus() may answer differently from now on (the
  // notification server came or went); a scheduler that cannot tell never calls it.
  virtual void setOnStatusChange(std::function<void()> changed) { (void)changed; }
};

}  // namespace orvane::platform
