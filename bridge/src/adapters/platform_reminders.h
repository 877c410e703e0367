#pragma once

#include <QString>
#include <stdexcept>

#include "core/src/ports/reminder_port.h"
#include "core/src/util/orvane_exception.h"
#include "engine/src/encodable_value.h"

namespace orvane {

class OrvanePlatform;

// A native answer whose value has the wrong type where the reader is strict.
class WireTypeException : public OrvaneException {
 public:
  using OrvaneException::OrvaneException;
  QString toString() const override { return QStringLiteral("WireTypeException: ") + message(); }
};

// A reminder time as the native side takes it: UTC, ISO-8601 with milliseconds and the suffix Z
// ("2025-03-01T08:00:00.000Z"); microseconds follow the milliseconds when they are not zero.
QString reminderTimeToWire(Instant at);
// "pending" and "delivered" must both be lists of strings; anything else throws
// WireTypeException.
ReminderSnapshot reminderSnapshotFromMap(const engine::EncodableMap& map);
// The status of the same name; anything else `unknown`.
NotificationPermissionStatus notificationStatusFromWord(const QString& word);

// Reminders as system notifications, over the "reminder…" methods. The composition root makes
// it when the native side declares them; UnavailableReminders stands in otherwise.
class PlatformReminders final : public ReminderPort {
 public:
  explicit PlatformReminders(OrvanePlatform& platform) : platform_(platform) {}

  QCoro::Task<NotificationPermissionStatus> authorizationStatus() override;
  // True only when "authorized" is the bool true.
  QCoro::Task<bool> requestAuthorization() override;
  QCoro::Task<void> openSettings() override;
  QCoro::Task<void> schedule(Instant at, QString id, QString title) override;
  QCoro::Task<void> cancel(QString id) override;
  QCoro::Task<ReminderSnapshot> snapshot() override;

 private:
  OrvanePlatform& platform_;
};

}  // namespace orvane
