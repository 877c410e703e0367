#pragma once

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QHash>
#include <QObject>
#include <functional>
#include <memory>

#include "core/src/util/async_latch.h"
#include "core/src/util/clock.h"
#include "core/src/util/logger.h"
#include "core/src/util/scheduler.h"
#include "platform/src/os/freedesktop/notification_settings_opener.h"
#include "platform/src/os/freedesktop/reminder_file.h"
#include "platform/src/os/reminder_scheduler.h"

namespace orvane::platform {

// Reminders as freedesktop notifications. The notification server keeps no schedule, so this
// scheduler keeps its own in a private file and sends each notification itself at its second,
// while the application runs; a reminder whose time passed while it was not running is sent
// once at the next start. Everything runs on the main thread except the flush of the file.
// A schedule or a cancel is answered once the file holds it; when the file cannot be written it
// fails and the reminders stay as the file has them, so a restart brings back nothing that was
// answered as cancelled.
class FreedesktopReminderScheduler final : public QObject, public ReminderScheduler {
  Q_OBJECT

 public:
  // A monotonic timer drifts across suspend: the wall clock is read again at least this often.
  static constexpr Millis kWallClockCheck{30'000};
  // How long one call to the bus may take.
  static constexpr int kBusTimeoutMs = 10'000;
  // Reminders kept at most; the oldest delivered ones go first.
  static constexpr qsizetype kMaxReminders = 1000;
  static constexpr const char* kNotificationsService = "org.freedesktop.Notifications";
  // The themed sound of a new message, the sound naming specification's default for a notice.
  static constexpr const char* kDefaultSoundName = "message-new-instant";

  struct Dependencies {
    QString filePath;
    std::shared_ptr<Scheduler> scheduler;
    std::shared_ptr<Clock> clock;
    QDBusConnection bus = QDBusConnection::sessionBus();
    NotificationSettingsOpener settingsOpener;
  };

  explicit FreedesktopReminderScheduler(Dependencies dependencies, QObject* parent = nullptr);
  ~FreedesktopReminderScheduler() override;

  QCoro::Task<QString> authorizationStatus() override;
  QCoro::Task<bool> requestAuthorization() override;
  QCoro::Task<void> schedule(QUuid id, QString title, QDateTime at, QString appName) override;
  QCoro::Task<void> cancel(QUuid id) override;
  QCoro::Task<ReminderSnapshot> snapshot() override;
  bool openNotificationSettings() override;
  // Watches the notification server's name on the bus.
  void setOnStatusChange(std::function<void()> changed) override;

  // Sends every pending reminder that is due now; the timers call it.
  void deliverDue();
  // The reminders pending and delivered now.
  ReminderSnapshot current() const;

 private slots:
  void onPrepareForSleep(bool sleeping);

 private:
  QCoro::Task<bool> serverPresent();
  void send(const StoredReminder& reminder);
  void onSent(const QString& id, quint64 revision, quint32 notificationId);
  void closeNotification(quint32 notificationId);
  void armNextDue();
  using Change = std::function<void(QList<StoredReminder>&)>;
  // Once every earlier change is written: applies `change` to a copy of the reminders, writes
  // the copy and only then makes it the reminders. Throws what `change` throws, or
  // FileIoException with the reminders left as they were.
  // `written` runs once the change holds, before the next commit starts. With
  // `keepOnFailure` a change that must hold in memory even when the file cannot take it (a sent
  // notification is never sent again) is kept and the failure logged.
  QCoro::Task<void> commit(Change change, std::function<void()> written = {},
                           bool keepOnFailure = false);
  QCoro::Task<void> markDelivered(QString id, quint64 revision, quint32 notificationId);
  qsizetype indexOf(const QString& id) const;
  qint64 nowMs() const;

  Dependencies deps_;
  ReminderFile file_;
  QList<StoredReminder> reminders_;
  // Bumped at every schedule, so that a late answer of the server for an earlier version of a
  // reminder is told apart.
  QHash<QString, quint64> revisions_;
  QHash<QString, quint64> inFlight_;
  quint64 nextRevision_ = 1;
  // Set when the latest commit has ended; the next one waits for it.
  AsyncLatch lastCommit_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  TaskSlot nextDue_;
  TaskSlot wallClock_;
  std::unique_ptr<QDBusServiceWatcher> serverWatch_;
  Logger log_{QStringLiteral("orvane.platform.reminders")};
};

}  // namespace orvane::platform
