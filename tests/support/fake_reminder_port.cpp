/*
 * Keeps reminder ids in a pending and a delivered set. Requests are recorded before their outcome
 * is awaited and the sets change afterwards, so a schedule() that fails is listed but never
 * becomes pending.
 */
#include "tests/support/fake_reminder_port.h"

namespace orvane::test {

QCoro::Task<NotificationPermissionStatus> FakeReminderPort::authorizationStatus() {
  ++authorizationStatusCalls;
  co_return co_await statuses.next();
}

QCoro::Task<bool> FakeReminderPort::requestAuthorization() {
  ++authorizationRequestCalls;
  co_return co_await authorizationRequests.next();
}

QCoro::Task<void> FakeReminderPort::openSettings() {
  ++openSettingsCalls;
  co_await openSettingsOutcome.pass();
}

QCoro::Task<void> FakeReminderPort::schedule(Instant at, QString id, QString title) {
  scheduled.append({at, id, title});
  co_await scheduleOutcome.pass();
  // Scheduling a delivered id again takes it out of that set, so it is not in both at once.
  state.delivered.remove(id);
  state.pending.insert(id);
}

QCoro::Task<void> FakeReminderPort::cancel(QString id) {
  cancelled.append(id);
  co_await cancelOutcome.pass();
  // Only the pending set is touched: a reminder already delivered stays delivered.
  state.pending.remove(id);
}

QCoro::Task<ReminderSnapshot> FakeReminderPort::snapshot() {
  ++snapshotCalls;
  co_await snapshotOutcome.pass();
  co_return ReminderSnapshot(state);  // a copy: see FakeAnswers::next
}

void FakeReminderPort::deliver(const QString& id) {
  state.pending.remove(id);
  state.delivered.insert(id);
}

}  // namespace orvane::test
