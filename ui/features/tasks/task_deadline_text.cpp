/*
 * Words a task's deadline as a day and a clock time. Without a due time the task's due date is
 * returned as it stands, which may be empty.
 */
#include "ui/features/tasks/task_deadline_text.h"

#include "ui/app/widgets/date_format.h"

namespace orvane {

// STUB(home-texts): stands in until the home page's taskDeadlineLabel lands; then this calls it.
std::optional<QString> taskDueLabel(const EntryTask& task, const AppL10n& l10n, Instant now) {
  if (!task.dueAt)
    return task.dueDate;
  const QString locale = l10n.localizations().canonicalLocale();
  // Both instants become local calendar dates first, so 00:15 counts as tomorrow even when it is
  // only an hour away.
  const QDate due = toDateTime(*task.dueAt).toLocalTime().date();
  const QDate today = toDateTime(now).toLocalTime().date();
  QString day;
  if (due == today)
    day = l10n.string(QStringLiteral("uiToday"));
  else if (due == today.addDays(1))
    day = l10n.string(QStringLiteral("captureTomorrow"));
  else
    day = formatDate(*task.dueAt, due.year() == today.year() ? DatePattern::MMMd : DatePattern::yMMMd,
                     locale);
  return day + QStringLiteral(" · ") + formatDate(*task.dueAt, DatePattern::Hm, locale);
}

}  // namespace orvane
