/*
 * Answers status queries with fixed values and fails the actions, keeping no state, so calls may
 * come in any order.
 */
#include "core/src/ports/unavailable_reminders.h"

#include "core/src/util/unsupported_operation_exception.h"

namespace orvane {

QCoro::Task<NotificationPermissionStatus> UnavailableReminders::authorizationStatus() {
  co_return NotificationPermissionStatus::unsupported;
}

QCoro::Task<bool> UnavailableReminders::requestAuthorization() {
  co_return false;
}

QCoro::Task<void> UnavailableReminders::openSettings() {
  throw UnsupportedOperationException(QStringLiteral("System notifications unavailable"));
  // Never reached, but it makes this function a coroutine: the exception is then kept in the task
  // and rethrown at co_await, instead of escaping from the call itself.
  co_return;
}

QCoro::Task<void> UnavailableReminders::schedule(Instant, QString, QString) {
  throw UnsupportedOperationException(QStringLiteral("System reminders unavailable"));
  co_return;
}

QCoro::Task<void> UnavailableReminders::cancel(QString) {
  throw UnsupportedOperationException(QStringLiteral("System reminders unavailable"));
  co_return;
}

QCoro::Task<ReminderSnapshot> UnavailableReminders::snapshot() {
  co_return ReminderSnapshot{};
}

}  // namespace orvane
