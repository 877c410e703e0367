#pragma once

#include <QString>
#include <optional>

#include "core/src/capture/entry_reminder_status.h"
#include "core/src/util/instant.h"

namespace orvane {

// A to-do's timed reminder.
struct EntryReminder {
  Instant remindAt;
  EntryReminderStatus status = EntryReminderStatus::pending;
  // The text of the last scheduling failure.
  std::optional<QString> errorMessage;

  // A copy at the same time with that status and error.
  EntryReminder withStatus(EntryReminderStatus newStatus,
                           std::optional<QString> error = std::nullopt) const {
    return {remindAt, newStatus, std::move(error)};
  }

  bool operator==(const EntryReminder&) const = default;
};

// The to-do part of an entry; every field empty is a plain open to-do.
struct EntryTask {
  std::optional<Instant> dueAt;
  // "YYYY-MM-DD" as received.
  std::optional<QString> dueDate;
  // Present means completed.
  std::optional<Instant> completedAt;
  std::optional<EntryReminder> reminder;

  bool operator==(const EntryTask&) const = default;
};

// What the task screens show an entry as.
enum class EntryKind { reminder, todo, record };

namespace entry_source {
inline const QString voiceAgent = QStringLiteral("voiceAgent");
inline const QString agentAnswer = QStringLiteral("agentAnswer");
inline const QString legacy = QStringLiteral("legacy");
}  // namespace entry_source

// A quick-capture entry: a note, or a to-do when it has a task part. Deleted entries stay
// (with their deletion time) until the file forgets them.
struct EntryItem {
  // Always lower case: use make() or normalizeId().
  QString id;
  QString content;
  QString source = entry_source::legacy;
  // The originating object; for "agentAnswer" the answer's id.
  std::optional<QString> sourceReferenceId;
  std::optional<EntryTask> task;
  Instant createdAt;
  Instant updatedAt;
  std::optional<Instant> deletedAt;

  // A new entry created and updated at `now`, its id lower-cased.
  static EntryItem make(const QString& id, QString content, QString source, Instant now);
  static QString normalizeId(const QString& id) { return id.toLower(); }

  EntryKind kind() const {
    if (!task)
      return EntryKind::record;
    return task->reminder ? EntryKind::reminder : EntryKind::todo;
  }
  bool isCompleted() const { return task && task->completedAt.has_value(); }
  bool isDeleted() const { return deletedAt.has_value(); }
  const EntryReminder* reminder() const {
    return task && task->reminder ? &*task->reminder : nullptr;
  }

  bool operator==(const EntryItem&) const = default;
};

}  // namespace orvane
