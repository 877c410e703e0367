/*
 * Converts the entry list and the pending cancellations to a JSON document and back. Writing
 * builds ordered JSON from the reminder outwards to the whole document; reading walks the parsed
 * tree the same way, through small helpers that check presence and type. A value that breaks the
 * format throws EntryFormatException out of decode, so a caller gets the complete document or none
 * of it. A few gaps are filled instead: an unknown reminder status, a missing source and a missing
 * update time have defaults.
 */
#include "core/src/capture/entries_file.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <chrono>

#include "core/src/capture/capture_time_format.h"
#include "core/src/capture/entry_format_exception.h"

namespace orvane::entries_file {
namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

[[noreturn]] void fail(const QString& message) {
  throw EntryFormatException(message);
}

[[noreturn]] void failField(const char* key) {
  fail(QStringLiteral("Invalid entry field \"%1\"").arg(QLatin1String(key)));
}

// The member, or nullptr when it is absent or null.
const Json* member(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null())
    return nullptr;
  // Points into `object`, so the result must not outlive that JSON value.
  return &*it;
}

// Absent and null both give nullopt, but a value of another type throws, so a damaged field is not
// mistaken for an empty one.
std::optional<QString> optionalString(const Json& object, const char* key) {
  const Json* value = member(object, key);
  if (!value)
    return std::nullopt;
  if (!value->is_string())
    failField(key);
  return QString::fromStdString(value->get<std::string>());
}

// An empty string counts as present; only an absent or null member fails here.
QString requiredString(const Json& object, const char* key) {
  const std::optional<QString> value = optionalString(object, key);
  if (!value)
    failField(key);
  return *value;
}

const Json* optionalObject(const Json& object, const char* key) {
  const Json* value = member(object, key);
  if (value && !value->is_object())
    failField(key);
  return value;
}

// `key` serves only to name the field in the exception.
Instant readTime(const QString& text, const char* key, const QTimeZone& zone) {
  const std::optional<Instant> time = parseTime(text, zone);
  if (!time)
    failField(key);
  return *time;
}

std::optional<Instant> optionalTime(const Json& object, const char* key, const QTimeZone& zone) {
  const std::optional<QString> text = optionalString(object, key);
  if (!text)
    return std::nullopt;
  return readTime(*text, key, zone);
}

OrderedJson textOrNull(const std::optional<QString>& text) {
  return text ? OrderedJson(text->toStdString()) : OrderedJson(nullptr);
}
OrderedJson timeOrNull(const std::optional<Instant>& time) {
  return time ? OrderedJson(formatCaptureTime(*time).toStdString()) : OrderedJson(nullptr);
}

// Ordered JSON keeps insertion order, so the order of these assignments is the order of the keys
// in the file.
OrderedJson reminderToJson(const EntryReminder& reminder) {
  OrderedJson out = OrderedJson::object();
  out["remindAt"] = formatCaptureTime(reminder.remindAt).toStdString();
  out["status"] = toWireName(reminder.status).toStdString();
  out["errorMessage"] = textOrNull(reminder.errorMessage);
  return out;
}

OrderedJson taskToJson(const EntryTask& task) {
  OrderedJson out = OrderedJson::object();
  out["dueAt"] = timeOrNull(task.dueAt);
  out["dueDate"] = textOrNull(task.dueDate);
  out["completedAt"] = timeOrNull(task.completedAt);
  out["reminder"] = task.reminder ? reminderToJson(*task.reminder) : OrderedJson(nullptr);
  return out;
}

EntryReminder reminderFromJson(const Json& object, const QTimeZone& zone) {
  EntryReminder reminder;
  // The one field a reminder cannot do without: a missing or unreadable time rejects the whole
  // document.
  reminder.remindAt = readTime(requiredString(object, "remindAt"), "remindAt", zone);
  // An unknown status takes the default.
  if (const std::optional<QString> status = optionalString(object, "status"))
    reminder.status =
        fromWireName<EntryReminderStatus>(*status).value_or(EntryReminderStatus::pending);
  reminder.errorMessage = optionalString(object, "errorMessage");
  return reminder;
}

EntryTask taskFromJson(const Json& object, const QTimeZone& zone) {
  EntryTask task;
  task.dueAt = optionalTime(object, "dueAt", zone);
  // Kept as the text found in the file; unlike the two times around it, it is not parsed or
  // checked.
  task.dueDate = optionalString(object, "dueDate");
  task.completedAt = optionalTime(object, "completedAt", zone);
  if (const Json* reminder = optionalObject(object, "reminder"))
    task.reminder = reminderFromJson(*reminder, zone);
  return task;
}

}  // namespace

// The pattern settles the layout, then QDate and QTime reject impossible values such as month 13
// or hour 24. Text that fails either step gives nullopt, which readTime turns into an exception.
std::optional<Instant> parseTime(const QString& text, const QTimeZone& localZone) {
  static const QRegularExpression shape(
      QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})(?:[Tt "
                     "]([0-9]{2}):([0-9]{2})(?::([0-9]{2})(?:[.,]([0-9]+))?)?)?"
                     "([Zz]|[+-][0-9]{2}(?::?[0-9]{2})?)?$"));
  const QRegularExpressionMatch m = shape.match(text);
  if (!m.hasMatch())
    return std::nullopt;
  const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  // Groups that did not take part in the match are empty and convert to 0, so a bare date means
  // midnight and "08:30" means 08:30:00.
  const int hour = m.captured(4).toInt();
  const int minute = m.captured(5).toInt();
  const int second = m.captured(6).toInt();
  const QTime time(hour, minute, second);
  if (!date.isValid() || !time.isValid())
    return std::nullopt;
  // Cut or padded to exactly six digits so that it reads as microseconds: "5" becomes 500000, and
  // "1234567" becomes 123456.
  QString fraction = m.captured(7).left(6);
  fraction = fraction.leftJustified(6, u'0');
  const qint64 micros = fraction.toLongLong();

  const QString zoneText = m.captured(8);
  QDateTime at;
  if (zoneText.isEmpty()) {
    at = QDateTime(date, time, localZone);
    if (!at.isValid())
      return std::nullopt;
  } else {
    int offset = 0;
    if (zoneText != u"Z" && zoneText != u"z") {
      const QString digits = zoneText.mid(1).remove(u':');
      // With the colon removed, "+05:30" yields "0530", hence 5 * 3600 + 30 * 60 = 19800 seconds;
      // "+05" leaves no minute digits, which count as 0.
      offset = digits.left(2).toInt() * 3600 + digits.mid(2).toInt() * 60;
      if (zoneText.startsWith(u'-'))
        offset = -offset;
    }
    // Local time is UTC plus the offset, so the offset is subtracted: 08:00+05:30 is 02:30 UTC.
    at = QDateTime(date, time, QTimeZone::utc()).addSecs(-offset);
  }
  // The fraction is added last because QDateTime holds only milliseconds.
  return instantFromDateTime(at) + std::chrono::microseconds(micros);
}

OrderedJson entryToJson(const EntryItem& entry) {
  OrderedJson out = OrderedJson::object();
  out["id"] = entry.id.toStdString();
  out["content"] = entry.content.toStdString();
  out["source"] = entry.source.toStdString();
  out["sourceReferenceID"] = textOrNull(entry.sourceReferenceId);
  out["task"] = entry.task ? taskToJson(*entry.task) : OrderedJson(nullptr);
  out["createdAt"] = formatCaptureTime(entry.createdAt).toStdString();
  out["updatedAt"] = formatCaptureTime(entry.updatedAt).toStdString();
  out["deletedAt"] = timeOrNull(entry.deletedAt);
  return out;
}

EntryItem entryFromJson(const Json& object, const QTimeZone& localZone, Instant now) {
  if (!object.is_object())
    fail(QStringLiteral("Invalid entry"));
  EntryItem entry;
  entry.id = EntryItem::normalizeId(requiredString(object, "id"));
  entry.content = requiredString(object, "content");
  // Only an absent or null source falls back to legacy; an unfamiliar text is kept as it is.
  entry.source = optionalString(object, "source").value_or(entry_source::legacy);
  entry.sourceReferenceId = optionalString(object, "sourceReferenceID");
  if (const Json* task = optionalObject(object, "task"))
    entry.task = taskFromJson(*task, localZone);
  entry.createdAt = readTime(requiredString(object, "createdAt"), "createdAt", localZone);
  // createdAt must be present, while a missing updatedAt takes the caller's `now`, the same
  // instant for all entries of one decode.
  entry.updatedAt = optionalTime(object, "updatedAt", localZone).value_or(now);
  entry.deletedAt = optionalTime(object, "deletedAt", localZone);
  return entry;
}

QByteArray encode(const QList<EntryItem>& entries, const QStringList& pendingCancellations) {
  OrderedJson document = OrderedJson::object();
  // Whatever version was read, the current one is written.
  document["version"] = kCurrentVersion;
  OrderedJson list = OrderedJson::array();
  for (const EntryItem& entry : entries)
    list.push_back(entryToJson(entry));
  document["entries"] = std::move(list);
  OrderedJson pending = OrderedJson::array();
  for (const QString& id : pendingCancellations)
    pending.push_back(id.toStdString());
  document["pendingCancellations"] = std::move(pending);
  return QByteArray::fromStdString(document.dump());
}

Document decode(const QByteArray& bytes, const QTimeZone& localZone, Instant now) {
  // With exceptions turned off, malformed text comes back as a discarded value, which is then
  // reported as EntryFormatException like the other failures.
  const Json root = Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
  if (root.is_discarded())
    fail(QStringLiteral("Malformed entries file"));
  if (!root.is_object())
    fail(QStringLiteral("Unsupported entry version"));
  const Json* version = member(root, "version");
  // The type is tested before the value is read; 2.0 or "2" is refused because neither is a JSON
  // integer.
  if (!version || !version->is_number_integer() ||
      (version->get<qint64>() != 1 && version->get<qint64>() != 2))
    fail(QStringLiteral("Unsupported entry version"));

  Document document;
  // Keeps the number found in the file, so a caller can tell a version 1 document from a current
  // one.
  document.version = static_cast<int>(version->get<qint64>());
  const Json* entries = member(root, "entries");
  if (!entries || !entries->is_array())
    failField("entries");
  QSet<QString> ids;
  for (const Json& object : *entries) {
    EntryItem entry = entryFromJson(object, localZone, now);
    // Ids were normalised by entryFromJson, so two spellings with the same normal form count as
    // duplicates and reject the document.
    if (ids.contains(entry.id))
      fail(QStringLiteral("Duplicate entry ID"));
    // Must come before the append, which moves the entry and its id away.
    ids.insert(entry.id);
    document.entries.append(std::move(entry));
  }
  // This list may be absent or null and then stays empty, whereas "entries" is mandatory.
  if (const Json* pending = member(root, "pendingCancellations")) {
    if (!pending->is_array())
      failField("pendingCancellations");
    for (const Json& id : *pending) {
      if (!id.is_string())
        failField("pendingCancellations");
      // Normalised like the entry ids, so the two can be compared directly.
      document.pendingCancellations.append(
          EntryItem::normalizeId(QString::fromStdString(id.get<std::string>())));
    }
  }
  return document;
}

}  // namespace orvane::entries_file
