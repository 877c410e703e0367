#pragma once

#include <QList>
#include <set>

#include "core/src/history/dashboard_metrics.h"
#include "core/src/history/history_record.h"
#include "core/src/history/stats_calendar.h"
#include "core/src/util/instant.h"

namespace orvane {

// The home page's totals, kept as the history changes: each change hands over the record that
// left and the one that came, so a change costs the words of those two records, whatever the
// history's length. The week's figures come from the creation times of the dictations, kept in
// order, so that only this week's are looked at. Gives LumethStats::dashboardMetrics of the
// list (the seconds up to the rounding of their sums).
class DashboardTotals {
 public:
  // Counts every record of `records` afresh.
  void reset(const QList<HistoryRecord>& records);
  void add(const HistoryRecord& record);
  void remove(const HistoryRecord& record);
  // `before` was replaced by `after`. Words are counted again only when what they are counted
  // from changed (mode, transcription status, base text, edits).
  void replace(const HistoryRecord& before, const HistoryRecord& after);

  DashboardMetrics metrics(Instant now, const StatsCalendar& calendar = StatsCalendar()) const;

 private:
  void count(const HistoryRecord& record, qint64 words, int step);

  qint64 words_ = 0;
  double seconds_ = 0;
  qint64 wpmWords_ = 0;
  double wpmSeconds_ = 0;
  std::multiset<Instant> dictationTimes_;
};

}  // namespace orvane
