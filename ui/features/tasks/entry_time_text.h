#pragma once

#include <QString>
#include <QTimeZone>
#include <optional>

#include "core/src/util/instant.h"
#include "core/src/util/orvane_exception.h"

namespace orvane {

// A time field of the entry editor holds text the user typed that is not a valid time.
class EntryTimeFormatException : public OrvaneException {
 public:
  using OrvaneException::OrvaneException;
  QString toString() const override {
    return QStringLiteral("EntryTimeFormatException: ") + message();
  }
};

// The patterns of the editor's time fields.
inline const QString kEntryDateTimePattern = QStringLiteral("yyyy-MM-dd HH:mm");
inline const QString kEntryDatePattern = QStringLiteral("yyyy-MM-dd");

// Reads a time field strictly, in `zone`: none for blank text; otherwise the whole trimmed text
// must be "yyyy-MM-dd" (dateOnly, giving that day's midnight) or "yyyy-MM-dd HH:mm" with two
// digits everywhere, a real day, an hour 0-23 and a minute 0-59, else EntryTimeFormatException.
std::optional<Instant> parseTime(const QString& text, bool dateOnly = false,
                                 const QTimeZone& zone = QTimeZone::systemTimeZone());

// The lenient reader used when switching to a reminder: the field pattern, or an ISO 8601 date
// and time.
std::optional<Instant> readDateTime(const QString& text,
                                    const QTimeZone& zone = QTimeZone::systemTimeZone());

// `time` in `zone` as "yyyy-MM-dd HH:mm".
QString formatFieldTime(Instant time, const QTimeZone& zone = QTimeZone::systemTimeZone());

}  // namespace orvane
