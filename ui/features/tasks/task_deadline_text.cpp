#include "ui/features/tasks/task_deadline_text.h"

#include "ui/app/widgets/date_format.h"

namespace orvane {

// STUB(home-texts): stands in until the home page's taskDeadlineLabel lands; then this calls it.
std::optional<QString> taskDueLabel(const EntryTask& task, const AppL10n& l10n, Instant now) {
  if (!task.dueAt)
    return task.dueDate;
  const QString locale = l10n.localizations().canonicalLocale();
  return formatDate(*task.dueAt, DatePattern::MMMd, locale) + QStringLiteral(" · ") +
         formatDate(*task.dueAt, DatePattern::Hm, locale) +
         (now == Instant{} ? QString() : QString());
}

}  // namespace orvane
