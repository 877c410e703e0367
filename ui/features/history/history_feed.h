#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "core/src/history/stats_localization.h"
#include "core/src/util/instant.h"
#include "ui/features/history/history_item.h"

namespace orvane {

// One calendar day of the feed, in the system time zone: its date and its items, newest first.
struct HistoryDateGroup {
  QDate day;
  QList<HistoryItem> items;
};

// The items of the filter (all keeps every kind) that match the query, in input order. The
// query is trimmed and lower-cased; a record matches when its statistics text, raw transcript
// or summary contains it, an answer when its question, a line feed and its text do. Plain
// substring search on QString::toLower texts.
QList<HistoryItem> filterHistory(const QList<HistoryItem>& items, HistoryFilter filter,
                                 const QString& query, const StatsLocalization& localization);

// One group per local calendar day, newest day first; within a day newest first, and items of
// the same instant by key (so an answer, then a meeting, then a dictation).
QList<HistoryDateGroup> groupHistoryByDay(const QList<HistoryItem>& items);

// "uiToday" or "uiYesterday" for a day 0 or 1 calendar days before the local date of `now`;
// none for any other day, a future one included. Whole calendar days, so a daylight-saving
// change does not shift the answer.
std::optional<QString> relativeDayKey(QDate day, Instant now);

}  // namespace orvane
