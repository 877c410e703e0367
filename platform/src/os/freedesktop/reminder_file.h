#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

namespace orvane::platform {

// One reminder the scheduler keeps: pending until its notification was sent, then delivered
// until it is cancelled.
struct StoredReminder {
  QString id;  // UUID text in upper case
  QString title;
  QString appName;
  qint64 atMs = 0;  // milliseconds since the Unix epoch, UTC
  bool delivered = false;
  quint32 notificationId = 0;  // the server's id of the sent notification; 0 before

  bool operator==(const StoredReminder&) const = default;
};

// The scheduler's private file of reminders in the application-data folder. Reading never
// fails (a missing, oversized or unreadable file gives no reminders and is logged); writing
// replaces the file atomically with mode 0600, flushing it to the device off the calling
// thread, and throws FileIoException.
class ReminderFile {
 public:
  // More than this is no file of ours.
  static constexpr qint64 kMaxBytes = 4 * 1024 * 1024;

  explicit ReminderFile(QString path) : path_(std::move(path)) {}

  const QString& path() const { return path_; }
  QList<StoredReminder> read() const;
  QCoro::Task<void> write(QList<StoredReminder> reminders) const;

 private:
  QString path_;
};

}  // namespace orvane::platform
