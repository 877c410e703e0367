/*
 * Remembers word counts between computations of the totals. compute advances a counter and passes
 * wordsOf to LumethStats as the way to count words; wordsOf renews the entry when its sources
 * changed and stamps it with the counter. An entry left with an older stamp was not asked for in
 * this round.
 */
#include "core/src/history/dashboard_metrics_cache.h"

#include "core/src/history/lumeth_stats.h"

namespace orvane {

namespace {

// Shared data is equal without comparing it.
bool sameText(const QString& a, const QString& b) {
  return a.isSharedWith(b) || a == b;
}

bool sameEdits(const QList<ContentEditRevision>& a, const QList<ContentEditRevision>& b) {
  return a.isSharedWith(b) || a == b;
}

}  // namespace

qint64 DashboardMetricsCache::wordsOf(const HistoryRecord& record) {
  const QString& base = record.baseText();
  Entry& entry = entries_[record.id];
  // A stamp of 0 marks an entry that the lookup above has just created, since computation_ is at
  // least 1 by now.
  if (entry.seen == 0 || entry.mode != record.mode ||
      entry.status != record.meetingTranscriptionStatus || !sameText(entry.baseText, base) ||
      !sameEdits(entry.edits, record.edits)) {
    entry = Entry{record.mode,  record.meetingTranscriptionStatus,   base,
                  record.edits, LumethStats::dashboardWords(record), 0};
  }
  entry.seen = computation_;
  return entry.words;
}

DashboardMetrics DashboardMetricsCache::compute(const QList<HistoryRecord>& records, Instant now,
                                                const StatsCalendar& calendar) {
  ++computation_;
  const DashboardMetrics metrics = LumethStats::dashboardMetrics(
      records, now, calendar, [this](const HistoryRecord& record) { return wordsOf(record); });
  // More entries than records means that some cached id has left the list.
  if (entries_.size() > records.size()) {
    // Records that are gone leave the cache.
    entries_.removeIf([this](const auto& entry) { return entry.value().seen != computation_; });
  }
  return metrics;
}

}  // namespace orvane
