/*
 * Derives the overlay's announcement from a stored entry, going by its task and the reminder's
 * status.
 */
#include "core/src/capture/entry_completion.h"

namespace orvane {

CaptureCompletion completionOf(const EntryItem& entry, Instant completedAt) {
  CaptureCompletion completion;
  const EntryReminder* reminder = entry.reminder();
  // The task is tested first, so an entry without one is a plain record.
  if (!entry.task)
    completion.kind = CaptureCompletionKind::record;
  else if (!reminder)
    completion.kind = CaptureCompletionKind::task;
  else if (reminder->status == EntryReminderStatus::scheduled)
    completion.kind = CaptureCompletionKind::reminder;
  else
    completion.kind = CaptureCompletionKind::reminderNeedsAttention;
  completion.title = entry.content;
  completion.completedAt = completedAt;
  // The reminder's time wins: remindAt 09:00 with dueAt 10:00 announces 09:00. The due date is
  // copied separately, with or without a reminder.
  if (reminder)
    completion.dueTime = reminder->remindAt;
  else if (entry.task)
    completion.dueTime = entry.task->dueAt;
  if (entry.task)
    completion.dueDate = entry.task->dueDate;
  return completion;
}

}  // namespace orvane
