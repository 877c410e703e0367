#pragma once

#include <QList>

#include "platform/src/os/reminder_scheduler.h"
#include "tests/support/platform/in_memory_stand_in.h"

namespace orvane::platform {

// Reminders in memory: scheduling adds the identifier in upper case to the pending list, or
// fails with `scheduleFailure` when one is set.
class MemoryReminderScheduler final : public ReminderScheduler, public InMemoryStandIn {
 public:
  struct Scheduled {
    QUuid id;
    QString title;
    QDateTime at;
    QString appName;
    bool operator==(const Scheduled&) const = default;
  };

  // QCoro moves from an lvalue given to co_return: each answer is a local copy.
  QCoro::Task<QString> authorizationStatus() override {
    const QString answer = status;
    co_return answer;
  }
  QCoro::Task<bool> requestAuthorization() override {
    if (requestFailure)
      throw ReminderSchedulerError(*requestFailure);
    const bool granted = status == QLatin1String("authorized");
    co_return granted;
  }
  QCoro::Task<void> schedule(QUuid id, QString title, QDateTime at, QString appName) override {
    if (scheduleFailure)
      throw ReminderSchedulerError(*scheduleFailure);
    scheduled.append({id, title, at, appName});
    current.pending.append(id.toString(QUuid::WithoutBraces).toUpper());
    co_return;
  }
  QCoro::Task<void> cancel(QUuid id) override {
    const QString text = id.toString(QUuid::WithoutBraces).toUpper();
    cancelled.append(text);
    current.pending.removeAll(text);
    current.delivered.removeAll(text);
    co_return;
  }
  QCoro::Task<ReminderSnapshot> snapshot() override {
    const ReminderSnapshot answer = current;
    co_return answer;
  }
  bool openNotificationSettings() override { return settingsOpen; }

  QString status = QStringLiteral("notDetermined");
  std::optional<QString> requestFailure;
  std::optional<QString> scheduleFailure;
  bool settingsOpen = false;
  ReminderSnapshot current;
  QList<Scheduled> scheduled;
  QStringList cancelled;
};

}  // namespace orvane::platform
