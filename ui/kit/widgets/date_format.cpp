/*
 * Formats instants in the system's time zone and finds their calendar date. The locale name only
 * decides between Simplified Chinese and US English; that choice picks both the format string and
 * the QLocale that supplies month names, weekday names and AM/PM.
 */
#include "ui/kit/widgets/date_format.h"

#include <QDateTime>
#include <QLocale>

namespace orvane {
namespace {

QLocale localeFor(bool chinese) {
  return chinese ? QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China)
                 : QLocale(QLocale::English, QLocale::UnitedStates);
}

QString formatFor(DatePattern pattern, bool chinese) {
  switch (pattern) {
    case DatePattern::jm:
      return chinese ? QStringLiteral("HH:mm") : QStringLiteral("h:mm AP");
    case DatePattern::Hm:
      return QStringLiteral("HH:mm");
    case DatePattern::MMMd:
      return chinese ? QStringLiteral("M'月'd'日'") : QStringLiteral("MMM d");
    case DatePattern::yMMMd:
      // The quotes make the Chinese characters literal text between the date fields.
      return chinese ? QStringLiteral("yyyy'年'M'月'd'日'") : QStringLiteral("MMM d, yyyy");
    case DatePattern::weekdayTime:
      return QStringLiteral("ddd HH:mm");
    case DatePattern::chineseMonthDay:
      return QStringLiteral("M'月'd'日'");
    case DatePattern::monthDay:
      return QStringLiteral("MMM d");
  }
  // Reached only by a value outside the enumerators, as the switch returns for each of them.
  return QStringLiteral("HH:mm");
}

}  // namespace

bool isChineseLocale(const QString& localeName) {
  // Tests just the prefix, so "ZH_tw" counts as Chinese, while an empty name falls to English.
  return localeName.startsWith(QStringLiteral("zh"), Qt::CaseInsensitive);
}

QString formatDate(Instant instant, DatePattern pattern, const QString& localeName) {
  const bool chinese = isChineseLocale(localeName);
  const QDateTime local = toDateTime(instant).toLocalTime();
  return localeFor(chinese).toString(local, formatFor(pattern, chinese));
}

QDate localDateOf(Instant instant) {
  return toDateTime(instant).toLocalTime().date();
}

}  // namespace orvane
