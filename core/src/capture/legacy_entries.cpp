/*
 * Reads the two older files into one list of entries and one list of problems. readFile() parses a
 * file and hands each list item to readItem(), whose EntryFormatException costs only that item.
 * Both readFile() calls share the set of seen ids, so their order decides which of two entries
 * with the same id is kept.
 */
#include "core/src/capture/legacy_entries.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <nlohmann/json.hpp>

#include "core/src/capture/entries_file.h"
#include "core/src/capture/entry_format_exception.h"

namespace orvane {
namespace {

using Json = nlohmann::json;

// Null counts as absent, so callers need a single test for both. The pointer refers into `object`
// and must not outlive it.
const Json* member(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null())
    return nullptr;
  return &*it;
}

// Absent or null gives nullopt, while any other value that is not a string throws and so drops the
// whole item.
std::optional<QString> text(const Json& object, const char* key) {
  const Json* value = member(object, key);
  if (!value)
    return std::nullopt;
  if (!value->is_string())
    throw EntryFormatException(QStringLiteral("\"%1\" is not a string").arg(QLatin1String(key)));
  return QString::fromStdString(value->get<std::string>());
}

Instant time(const QString& value, const QTimeZone& zone) {
  const std::optional<Instant> parsed = entries_file::parseTime(value, zone);
  if (!parsed)
    throw EntryFormatException(QStringLiteral("unreadable time"));
  return *parsed;
}

EntryItem readItem(const Json& item, bool isTodo, const QTimeZone& zone, Instant now) {
  if (!item.is_object())
    throw EntryFormatException(QStringLiteral("an item is not an object"));
  const std::optional<QString> id = text(item, "id");
  const std::optional<QString> createdText = text(item, "createdAt");
  if (!id || !createdText)
    throw EntryFormatException(QStringLiteral("an item lacks \"id\" or \"createdAt\""));
  QString content = text(item, "title").value_or(QString());
  // Presence decides, not emptiness: a title of "" is kept, and "content" is read only when the
  // title is missing or null.
  if (!member(item, "title"))
    content = text(item, "content").value_or(QString());
  const Instant createdAt = time(*createdText, zone);

  EntryItem entry = EntryItem::make(*id, content, entry_source::legacy, now);
  // make() set both times to `now`; only the creation time is replaced, so updatedAt stays the
  // time passed in by the caller.
  entry.createdAt = createdAt;
  if (!isTodo)
    return entry;
  EntryTask task;
  // The due time ends up in one place only: in the reminder if there is one, otherwise in
  // task.dueAt.
  std::optional<Instant> dueAt;
  if (const std::optional<QString> dueText = text(item, "dueAt"))
    dueAt = time(*dueText, zone);
  // Any non-null "reminderScheduled" counts, whatever its value.
  if (dueAt && member(item, "reminderScheduled"))
    task.reminder = EntryReminder{*dueAt, EntryReminderStatus::pending, std::nullopt};
  else
    task.dueAt = dueAt;
  // No completion time is read, so a completed to-do takes its creation time. Only a boolean true
  // counts; 1 or "true" leaves it open.
  const Json* completed = member(item, "isCompleted");
  if (completed && completed->is_boolean() && completed->get<bool>())
    task.completedAt = createdAt;
  entry.task = std::move(task);
  return entry;
}

void readFile(const QString& path, const char* listKey, bool isTodo, const QTimeZone& zone,
              Instant now, QSet<QString>& seen, LegacyEntries& out) {
  QFile file(path);
  if (!file.exists())
    return;
  if (!file.open(QIODevice::ReadOnly)) {
    out.problems.append({path, file.errorString()});
    return;
  }
  const QByteArray bytes = file.readAll();
  // With exceptions switched off, malformed text gives a discarded value that is not an object, so
  // it is reported like a wrong shape.
  const Json root = Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
  const Json* list = root.is_object() ? member(root, listKey) : nullptr;
  if (!list || !list->is_array()) {
    out.problems.append(
        {path,
         QStringLiteral("expected an object with a list \"%1\"").arg(QLatin1String(listKey))});
    return;
  }
  int unreadable = 0;
  QString firstReason;
  for (const Json& item : *list) {
    try {
      EntryItem entry = readItem(item, isTodo, zone, now);
      if (seen.contains(entry.id))
        continue;
      // Must come before the append, which moves the entry and its id away.
      seen.insert(entry.id);
      out.entries.append(std::move(entry));
    } catch (const EntryFormatException& failure) {
      // Only the first reason is kept, while the count covers them all: three bad items give one
      // problem that starts with "3 unreadable items skipped".
      if (unreadable++ == 0)
        firstReason = failure.message();
    }
  }
  if (unreadable > 0)
    out.problems.append(
        {path,
         QStringLiteral("%1 unreadable items skipped (%2)").arg(unreadable).arg(firstReason)});
}

}  // namespace

LegacyEntries readLegacyEntries(const QString& folder, const QTimeZone& localZone, Instant now) {
  LegacyEntries out;
  QSet<QString> seen;
  const QDir dir(folder);
  readFile(dir.filePath(QStringLiteral("todos.json")), "todos", true, localZone, now, seen, out);
  readFile(dir.filePath(QStringLiteral("memos.json")), "memos", false, localZone, now, seen, out);
  return out;
}

}  // namespace orvane
