/*
 * Converts between the text of a time field and an instant, with the wall-clock time read in a
 * given zone. parseTime is the strict path and throws on bad text; readDateTime tries it first,
 * then falls back to ISO 8601 and answers none instead of throwing.
 */
#include "ui/features/tasks/entry_time_text.h"

#include <QDateTime>
#include <QRegularExpression>

namespace orvane {

std::optional<Instant> parseTime(const QString& text, bool dateOnly, const QTimeZone& zone) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty())
    return std::nullopt;
  // QDateTime::fromString accepts single digits and trailing text in places; the pattern is
  // matched in full first.
  static const QRegularExpression dateOnlyForm(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
  static const QRegularExpression dateTimeForm(
      QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2}) (\\d{2}):(\\d{2})$"));
  const QRegularExpressionMatch match = (dateOnly ? dateOnlyForm : dateTimeForm).match(trimmed);
  if (!match.hasMatch())
    throw EntryTimeFormatException(QStringLiteral("Not a time in the field's pattern"));
  // The pattern checks only the digits' layout: "2024-02-30" or "25:00" gets this far and is
  // turned down by the validity test below.
  const QDate day(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
  const QTime time =
      dateOnly ? QTime(0, 0) : QTime(match.captured(4).toInt(), match.captured(5).toInt());
  if (!day.isValid() || !time.isValid())
    throw EntryTimeFormatException(QStringLiteral("No such day or time"));
  const QDateTime local(day, time, zone);
  if (!local.isValid())
    throw EntryTimeFormatException(QStringLiteral("No such local time"));
  return instantFromDateTime(local);
}

std::optional<Instant> readDateTime(const QString& text, const QTimeZone& zone) {
  try {
    // Blank text gives none here without a throw, falls through to the ISO reader and ends as none
    // there too.
    if (std::optional<Instant> time = parseTime(text, false, zone))
      return time;
  } catch (const EntryTimeFormatException&) {
  }
  QDateTime iso = QDateTime::fromString(text.trimmed(), Qt::ISODate);
  if (!iso.isValid())
    return std::nullopt;
  // ISO text without an offset comes back as system local time, so its date and time are kept and
  // reread in `zone`; text with "Z" or an offset already fixes its instant.
  if (iso.timeSpec() == Qt::LocalTime)
    iso = QDateTime(iso.date(), iso.time(), zone);
  return instantFromDateTime(iso);
}

// Seconds are dropped, so 09:30:45 becomes "09:30" and reads back as 09:30:00.
QString formatFieldTime(Instant time, const QTimeZone& zone) {
  return toDateTime(time).toTimeZone(zone).toString(kEntryDateTimePattern);
}

}  // namespace orvane
