#include "ui/features/history/history_feed.h"

#include <QDateTime>
#include <QHash>
#include <algorithm>

#include "core/src/history/lumeth_stats.h"
#include "core/src/text/text_trimming.h"
#include "ui/kit/widgets/date_format.h"

namespace orvane {
namespace {

bool recordMatches(const HistoryRecord& record, const QString& query,
                   const StatsLocalization& localization) {
  // The fields in order; the first hit decides, so later ones are lower-cased only on a miss.
  if (LumethStats::bestText(record, localization).toLower().contains(query))
    return true;
  if (record.rawTranscript.toLower().contains(query))
    return true;
  return record.summary.toLower().contains(query);
}

bool answerMatches(const AgentAnswer& answer, const QString& query) {
  return (answer.request.transcript + u'\n' + answer.text).toLower().contains(query);
}

bool itemMatches(const HistoryItem& item, const QString& query,
                 const StatsLocalization& localization) {
  if (const HistoryRecord* record = item.record())
    return recordMatches(*record, query, localization);
  return answerMatches(*item.answer(), query);
}

// Local days of instants, remembering the last day's bounds: feeds arrive mostly in time
// order, so most items fall in the day just computed and need no time-zone conversion.
class LocalDayCache {
 public:
  QDate dayOf(Instant instant) {
    const qint64 ms = microsSinceEpoch(instant) / 1000;
    if (day_.isValid() && ms >= startMs_ && ms < endMs_)
      return day_;
    day_ = localDateOf(instant);
    startMs_ = day_.startOfDay(Qt::LocalTime).toMSecsSinceEpoch();
    endMs_ = day_.addDays(1).startOfDay(Qt::LocalTime).toMSecsSinceEpoch();
    if (ms < startMs_ || ms >= endMs_)  // a time the zone skips or repeats: do not cache
      endMs_ = startMs_;
    return day_;
  }

 private:
  QDate day_;
  qint64 startMs_ = 0;
  qint64 endMs_ = 0;
};

}  // namespace

QList<HistoryItem> filterHistory(const QList<HistoryItem>& items, HistoryFilter filter,
                                 const QString& query, const StatsLocalization& localization) {
  const QString needle = trimWhitespaceAndNewlines(query).toLower();
  QList<HistoryItem> kept;
  for (const HistoryItem& item : items) {
    if (filter != HistoryFilter::all && item.type() != filter)
      continue;
    if (!needle.isEmpty() && !itemMatches(item, needle, localization))
      continue;
    kept.append(item);
  }
  return kept;
}

QList<HistoryDateGroup> groupHistoryByDay(const QList<HistoryItem>& items) {
  QList<HistoryDateGroup> groups;
  QHash<QDate, qsizetype> indexOfDay;
  LocalDayCache days;
  for (const HistoryItem& item : items) {
    const QDate day = days.dayOf(item.createdAt());
    auto found = indexOfDay.constFind(day);
    if (found == indexOfDay.cend()) {
      found = indexOfDay.insert(day, groups.size());
      groups.append(HistoryDateGroup{day, {}});
    }
    groups[*found].items.append(item);
  }
  std::sort(groups.begin(), groups.end(),
            [](const HistoryDateGroup& a, const HistoryDateGroup& b) { return a.day > b.day; });
  for (HistoryDateGroup& group : groups) {
    std::stable_sort(group.items.begin(), group.items.end(),
                     [](const HistoryItem& a, const HistoryItem& b) {
                       if (a.createdAt() != b.createdAt())
                         return a.createdAt() > b.createdAt();
                       return a.key() < b.key();
                     });
  }
  return groups;
}

std::optional<QString> relativeDayKey(QDate day, Instant now) {
  // Both dates as UTC midnights: whole days, whatever the zone's offsets in between.
  const QDate today = localDateOf(now);
  const QDateTime from(day, QTime(0, 0), Qt::UTC);
  const QDateTime to(today, QTime(0, 0), Qt::UTC);
  const qint64 days = from.secsTo(to) / (24 * 60 * 60);
  if (days == 0)
    return QStringLiteral("uiToday");
  if (days == 1)
    return QStringLiteral("uiYesterday");
  return std::nullopt;
}

}  // namespace orvane
