/*
 * Stores reminders as one JSON document that is parsed whole on each read and replaced whole on
 * each write, with no copy kept in memory. read() turns failures into an empty list, while write()
 * builds its document first and then awaits the atomic write. Both sides spell out the same key
 * names, so a key renamed in one must be renamed in the other.
 */
#include "platform/src/os/freedesktop/reminder_file.h"

#include <QFile>
#include <QUuid>
#include <nlohmann/json.hpp>

#include "core/src/util/atomic_file.h"
#include "core/src/util/json_qt.h"
#include "core/src/util/logger.h"

namespace orvane::platform {

namespace {

const Logger kLog(QStringLiteral("orvane.platform.reminders"));
constexpr int kFormatVersion = 1;

bool isUpperUuid(const QString& text) {
  // Length 36 rules out the form in braces, isNull() malformed text and the all-zero UUID, and the
  // last comparison lower-case digits.
  return text.size() == 36 && !QUuid::fromString(text).isNull() && text == text.toUpper();
}

}  // namespace

QList<StoredReminder> ReminderFile::read() const {
  QFile file(path_);
  if (!file.exists())
    return {};
  // The size is checked before readAll(), so an oversized file is not loaded; exactly kMaxBytes
  // still passes.
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxBytes) {
    kLog.warning(QStringLiteral("reminder file unreadable or too large; starting empty"));
    return {};
  }
  const QByteArray bytes = file.readAll();
  QList<StoredReminder> reminders;
  try {
    const nlohmann::json document =
        nlohmann::json::parse(bytes.constData(), bytes.constData() + bytes.size());
    for (const nlohmann::json& item : document.at("reminders")) {
      StoredReminder reminder;
      // at() throws on a missing key, which ends in the catch below and also discards the entries
      // already collected.
      reminder.id = item.at("id").get<QString>();
      reminder.title = item.at("title").get<QString>();
      reminder.appName = item.at("appName").get<QString>();
      reminder.atMs = item.at("atMs").get<qint64>();
      reminder.delivered = item.at("delivered").get<bool>();
      // The one optional key: an entry without it loads with 0.
      reminder.notificationId = item.value("notificationId", quint32{0});
      // An entry we cannot have written is skipped, the others stay.
      if (!isUpperUuid(reminder.id)) {
        kLog.warning(QStringLiteral("reminder file entry without a valid id skipped"));
        continue;
      }
      reminders.append(reminder);
    }
  } catch (const nlohmann::json::exception& error) {
    kLog.warning(QStringLiteral("reminder file unreadable; starting empty"),
                 QString::fromUtf8(error.what()));
    return {};
  }
  return reminders;
}

QCoro::Task<void> ReminderFile::write(QList<StoredReminder> reminders) const {
  nlohmann::json items = nlohmann::json::array();
  for (const StoredReminder& reminder : reminders) {
    items.push_back({{"id", reminder.id},
                     {"title", reminder.title},
                     {"appName", reminder.appName},
                     {"atMs", reminder.atMs},
                     {"delivered", reminder.delivered},
                     {"notificationId", reminder.notificationId}});
  }
  const nlohmann::json document = {{"version", kFormatVersion}, {"reminders", items}};
  co_await atomicWriteBytes(path_, QByteArray::fromStdString(document.dump()));
}

}  // namespace orvane::platform
