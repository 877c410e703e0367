/*
 * Holds the editor's rules as functions on plain values, without widgets or a clock of their own:
 * the caller passes in the current time and zone. An entry becomes text fields, the fields change
 * as kind and deadline switch change, and editedEntry turns them back into an entry or throws.
 * Field text can be coarser than the stored instant, so unchanged times are recognised by
 * comparing text and then copied from the original.
 */
#include "ui/features/tasks/entry_edit.h"

#include "ui/features/tasks/entry_time_text.h"

namespace orvane {

namespace {

// A deadline field of exactly this length is a bare day.
constexpr qsizetype kDateOnlyLength = 10;

QString proposedTime(Instant now, const QTimeZone& zone) {
  return formatFieldTime(now + kProposedTimeAhead, zone);
}

[[noreturn]] void invalid(const char* why) {
  throw EntryTimeFormatException(QString::fromLatin1(why));
}

}  // namespace

EntryEditorFields initialEditorFields(const EntryItem& entry, Instant now, const QTimeZone& zone) {
  EntryEditorFields fields;
  fields.kind = entry.kind();
  fields.content = entry.content;
  // A stored day wins over a stored time and is shown as it is, without passing through the time
  // zone.
  if (entry.task && entry.task->dueDate)
    fields.deadline = *entry.task->dueDate;
  else if (entry.task && entry.task->dueAt)
    fields.deadline = formatFieldTime(*entry.task->dueAt, zone);
  fields.deadlineOn = !fields.deadline.isEmpty();
  const EntryReminder* reminder = entry.reminder();
  // Entries without a reminder get a proposal as well, so the field is already filled if the user
  // switches to that kind.
  fields.reminder = reminder ? formatFieldTime(reminder->remindAt, zone) : proposedTime(now, zone);
  return fields;
}

EntryEditorFields withEditorKind(EntryEditorFields fields, EntryKind kind, Instant now,
                                 const QTimeZone& zone) {
  fields.kind = kind;
  if (kind == EntryKind::reminder) {
    // With now at 14:00, a field reading 13:30 or unreadable text becomes 15:00, while 16:00 the
    // same day is kept. Exactly now counts as past.
    const std::optional<Instant> typed = readDateTime(fields.reminder, zone);
    if (!typed || *typed <= now)
      fields.reminder = proposedTime(now, zone);
  }
  return fields;
}

EntryEditorFields withDeadlineSwitch(EntryEditorFields fields, bool on, Instant now,
                                     const QTimeZone& zone) {
  fields.deadlineOn = on;
  // Text that is present but malformed is kept for the user to correct; editedEntry rejects it on
  // saving.
  if (on && fields.deadline.trimmed().isEmpty())
    fields.deadline = proposedTime(now, zone);
  return fields;
}

// Checks everything before building the result, so a throw leaves no half-edited entry; the
// original is never changed.
EntryItem editedEntry(const EntryItem& entry, const EntryEditorFields& fields, Instant now,
                      const QTimeZone& zone) {
  const QString content = fields.content.trimmed();
  if (content.isEmpty())
    invalid("Content is empty");
  const bool isTask = fields.kind != EntryKind::record;
  const bool isReminder = fields.kind == EntryKind::reminder;
  const QString deadlineText = fields.deadline.trimmed();
  // "2030-05-01" has 10 characters and is a day; "2030-05-01 09:30" has 16 and is a time.
  const bool dateOnly = deadlineText.size() == kDateOnlyLength;

  // A field that does not apply is not parsed, so bad text in a hidden deadline or reminder cannot
  // block saving.
  const std::optional<Instant> deadline =
      isTask && fields.deadlineOn ? parseTime(deadlineText, dateOnly, zone) : std::nullopt;
  const std::optional<Instant> reminderAt =
      isReminder ? parseTime(fields.reminder, false, zone) : std::nullopt;
  if (isTask && fields.deadlineOn && !deadline)
    invalid("The deadline is empty");
  if (isReminder && !reminderAt)
    invalid("The reminder time is empty");

  const EntryReminder* storedReminder = entry.reminder();
  // The kind must match too.
  const bool reminderUnchanged =
      fields.kind == entry.kind() && storedReminder &&
      fields.reminder.trimmed() == formatFieldTime(storedReminder->remindAt, zone);
  const bool deadlineUnchanged = entry.task && entry.task->dueAt && fields.deadlineOn &&
                                 deadlineText == formatFieldTime(*entry.task->dueAt, zone);
  // A reminder left as it was may lie in the past; a new or moved one may not.
  if (reminderAt && !reminderUnchanged && *reminderAt <= now)
    invalid("The reminder time has passed");

  EntryItem edited = entry;
  edited.content = content;
  edited.updatedAt = now;
  if (!isTask) {
    // Turning a task into a record drops the whole task part, its completion time included.
    edited.task.reset();
    return edited;
  }
  EntryTask task;
  // With the deadline switched off, deadline is empty even if the text is a day, so the last
  // branch runs and stores no due time. An unchanged time takes the stored instant rather than the
  // parsed text, which may have lost its seconds.
  if (dateOnly && deadline)
    task.dueDate = deadlineText;
  else if (deadlineUnchanged)
    task.dueAt = entry.task->dueAt;
  else
    task.dueAt = deadline;
  task.completedAt = entry.task ? entry.task->completedAt : std::nullopt;
  // A moved or new reminder starts again as pending; an untouched one keeps its status and
  // details.
  if (reminderAt)
    task.reminder = reminderUnchanged
                        ? *storedReminder
                        : EntryReminder{*reminderAt, EntryReminderStatus::pending, {}};
  edited.task = task;
  return edited;
}

}  // namespace orvane
