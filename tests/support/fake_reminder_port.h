#pragma once

#include <QList>
#include <QStringList>

#include "core/src/ports/reminder_port.h"
#include "tests/support/fake_answers.h"

namespace orvane::test {

// An in-memory reminder scheduler: schedule() adds the id to the pending set, cancel()
// removes it, deliver() moves it to the delivered set; snapshot() answers both sets.
class FakeReminderPort final : public ReminderPort {
 public:
  struct Scheduled {
    Instant at;
    QString id;
    QString title;
    bool operator==(const Scheduled&) const = default;
  };

  QCoro::Task<NotificationPermissionStatus> authorizationStatus() override;
  QCoro::Task<bool> requestAuthorization() override;
  QCoro::Task<void> openSettings() override;
  QCoro::Task<void> schedule(Instant at, QString id, QString title) override;
  QCoro::Task<void> cancel(QString id) override;
  QCoro::Task<ReminderSnapshot> snapshot() override;

  // The system delivered the reminder.
  void deliver(const QString& id);

  ReminderSnapshot state;

  FakeAnswers<NotificationPermissionStatus> statuses{NotificationPermissionStatus::authorized};
  FakeAnswers<bool> authorizationRequests{true};
  FakeOutcome openSettingsOutcome;
  FakeOutcome scheduleOutcome;
  FakeOutcome cancelOutcome;
  FakeOutcome snapshotOutcome;

  int authorizationStatusCalls = 0;
  int authorizationRequestCalls = 0;
  int openSettingsCalls = 0;
  QList<Scheduled> scheduled;
  QStringList cancelled;
  int snapshotCalls = 0;
};

}  // namespace orvane::test
