#include "ui/kit/texts/task_deadline_label.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include "ui/kit/widgets/date_format.h"

namespace orvane {
namespace {

// The whole local day that a date names, at noon, so that formatting it in local time gives
// that day back whatever the zone's transitions.
Instant middayOf(const QDate& date) {
  return instantFromDateTime(QDateTime(date, QTime(12, 0)));
}

}  // namespace

std::optional<QString> taskDeadlineLabel(const EntryTask& task, const AppL10n& l10n,
                                         const QString& localeName, Instant now) {
  QDate day;
  if (task.dueDate) {
    day = QDate::fromString(*task.dueDate, Qt::ISODate);
    if (!day.isValid())
      return *task.dueDate;
  } else if (task.dueAt) {
    day = localDateOf(*task.dueAt);
  } else {
    return std::nullopt;
  }
  const QDate today = localDateOf(now);
  QString text;
  if (day == today) {
    text = l10n.string(QStringLiteral("uiToday"));
  } else if (day == today.addDays(1)) {
    text = l10n.string(QStringLiteral("captureTomorrow"));
  } else {
    text =
        formatDate(middayOf(day),
                   day.year() == today.year() ? DatePattern::MMMd : DatePattern::yMMMd, localeName);
  }
  if (task.dueDate)
    return text;
  return text + QStringLiteral(" · ") + formatDate(*task.dueAt, DatePattern::Hm, localeName);
}

}  // namespace orvane
