/*
 * Maps the reminder port onto native "reminder…" calls: each method sends one call, awaits it and,
 * where there is a reply, converts it. Nothing is kept between calls, so the native side holds the
 * only record of reminders. Permission words are read leniently, while the snapshot lists are read
 * strictly and throw on a wrong type.
 */
#include "bridge/src/adapters/platform_reminders.h"

#include "bridge/src/channel/orvane_platform.h"
#include "bridge/src/channel/wire_readers.h"
#include "core/src/api/rfc3339.h"

namespace orvane {

namespace {

using engine::EncodableMap;
using engine::EncodableValue;

// A missing key fails the list check like a wrong type does, so a malformed reply cannot pass for
// "no reminders". Repeated strings collapse into one.
QSet<QString> stringSet(const EncodableMap& map, const QString& key) {
  // The pointers from getIf point into this local copy, which must outlive the loop.
  const EncodableValue value = map.value(key);
  const auto* list = value.getIf<engine::EncodableList>();
  if (list == nullptr)
    throw WireTypeException(QStringLiteral("reminderSnapshot: \"") + key +
                            QStringLiteral("\" is not a list"));
  QSet<QString> set;
  for (const EncodableValue& element : *list) {
    const auto* text = element.getIf<QString>();
    if (text == nullptr)
      throw WireTypeException(QStringLiteral("reminderSnapshot: \"") + key +
                              QStringLiteral("\" holds a value that is not a string"));
    set.insert(*text);
  }
  return set;
}

}  // namespace

// The fraction is put between the seconds and the "Z": 123456 microseconds past the second end in
// ".123456Z", 123000 in ".123Z".
QString reminderTimeToWire(Instant at) {
  QString text = formatRfc3339(at);  // whole seconds, then "Z"
  text.chop(1);
  const qint64 micros = microsSinceEpoch(at);
  // The % operator keeps the sign, so times before 1970 need the second step: -1 % 1000000 is -1,
  // and adding 1000000 gives 999999.
  const qint64 fraction = ((micros % 1'000'000) + 1'000'000) % 1'000'000;
  // Padding to three digits keeps the place value: 5000 microseconds give ".005", not ".5".
  text += u'.' + QStringLiteral("%1").arg(fraction / 1000, 3, 10, QLatin1Char('0'));
  if (fraction % 1000 != 0)
    text += QStringLiteral("%1").arg(fraction % 1000, 3, 10, QLatin1Char('0'));
  text += u'Z';
  return text;
}

ReminderSnapshot reminderSnapshotFromMap(const EncodableMap& map) {
  ReminderSnapshot snapshot;
  snapshot.pending = stringSet(map, QStringLiteral("pending"));
  snapshot.delivered = stringSet(map, QStringLiteral("delivered"));
  return snapshot;
}

NotificationPermissionStatus notificationStatusFromWord(const QString& word) {
  const std::optional<NotificationPermissionStatus> status =
      fromWireName<NotificationPermissionStatus>(word);
  return status.value_or(NotificationPermissionStatus::unknown);
}

QCoro::Task<NotificationPermissionStatus> PlatformReminders::authorizationStatus() {
  auto call = platform_.invokeMap(QStringLiteral("reminderStatus"));
  const EncodableMap answer = co_await call;
  co_return notificationStatusFromWord(wire::readString(answer, QStringLiteral("status")));
}

QCoro::Task<bool> PlatformReminders::requestAuthorization() {
  auto call = platform_.invokeMap(QStringLiteral("reminderRequestPermission"));
  const EncodableMap answer = co_await call;
  const EncodableValue value = answer.value(QStringLiteral("authorized"));
  const auto* authorized = value.getIf<bool>();
  co_return authorized != nullptr&&* authorized;
}

QCoro::Task<void> PlatformReminders::openSettings() {
  auto call = platform_.invokeVoid(QStringLiteral("reminderOpenSettings"));
  co_await call;
}

// The id is all that cancel sends later, so the caller has to keep it.
QCoro::Task<void> PlatformReminders::schedule(Instant at, QString id, QString title) {
  auto call = platform_.invokeVoid(QStringLiteral("reminderSchedule"),
                                   EncodableMap{{QStringLiteral("id"), id},
                                                {QStringLiteral("title"), title},
                                                {QStringLiteral("at"), reminderTimeToWire(at)}});
  co_await call;
}

QCoro::Task<void> PlatformReminders::cancel(QString id) {
  auto call = platform_.invokeVoid(QStringLiteral("reminderCancel"),
                                   EncodableMap{{QStringLiteral("id"), id}});
  co_await call;
}

// A WireTypeException from the conversion reaches the caller through the awaited task.
QCoro::Task<ReminderSnapshot> PlatformReminders::snapshot() {
  auto call = platform_.invokeMap(QStringLiteral("reminderSnapshot"));
  const EncodableMap answer = co_await call;
  co_return reminderSnapshotFromMap(answer);
}

}  // namespace orvane
