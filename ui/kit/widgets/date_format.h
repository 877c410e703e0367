#pragma once

#include <QDate>
#include <QString>

#include "core/src/util/instant.h"

namespace orvane {

// The date and time patterns the screens use. Qt has no locale skeletons, so each is mapped
// to an explicit English and Chinese format here, and every screen formats through this.
enum class DatePattern {
  jm,               // hour and minute, 12-hour in English ("5:07 PM"), 24-hour in Chinese
  Hm,               // "17:07"
  MMMd,             // "Mar 14" / "3月14日"
  yMMMd,            // "Mar 14, 2025" / "2025年3月14日"
  weekdayTime,      // "EEE HH:mm": "Fri 17:07" / "周五 17:07"
  chineseMonthDay,  // "M月d日" as written: "3月14日"
  monthDay,         // "MMM d": "Mar 14" / "3月 14"
};

// True for a Chinese locale name ("zh", "zh-Hans", "zh_CN", ...).
bool isChineseLocale(const QString& localeName);

// The instant in the system's time zone, formatted with the pattern for the locale.
QString formatDate(Instant instant, DatePattern pattern, const QString& localeName);

// The calendar date of the instant in the system's time zone.
QDate localDateOf(Instant instant);

}  // namespace orvane
