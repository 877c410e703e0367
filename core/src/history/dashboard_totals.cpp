/*
 * Keeps running sums that a record enters with step 1 and leaves with step -1, both through count.
 * A removal must be given the record as it was when added, or the sums and creation times drift
 * away from the list. metrics copies the sums and works out the week from the ordered creation
 * times when asked, so a new week needs no change of the history.
 */
#include "core/src/history/dashboard_totals.h"

#include <QSet>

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

// Whether the two records count the same words.
bool sameWords(const HistoryRecord& a, const HistoryRecord& b) {
  return a.mode == b.mode && a.meetingTranscriptionStatus == b.meetingTranscriptionStatus &&
         sameText(a.baseText(), b.baseText()) && sameEdits(a.edits, b.edits);
}

}  // namespace

void DashboardTotals::reset(const QList<HistoryRecord>& records) {
  *this = DashboardTotals();
  for (const HistoryRecord& record : records)
    add(record);
}

void DashboardTotals::add(const HistoryRecord& record) {
  count(record, LumethStats::dashboardWords(record), 1);
}

void DashboardTotals::remove(const HistoryRecord& record) {
  count(record, LumethStats::dashboardWords(record), -1);
}

void DashboardTotals::replace(const HistoryRecord& before, const HistoryRecord& after) {
  const bool sameCount = sameWords(before, after);
  if (sameCount && before.createdAt == after.createdAt &&
      LumethStats::durationSeconds(before) == LumethStats::durationSeconds(after))
    return;  // upload progress, a title, minutes: nothing the totals count
  const qint64 wordsBefore = LumethStats::dashboardWords(before);
  // When only the creation time or duration differs, one count serves both sides.
  const qint64 wordsAfter = sameCount ? wordsBefore : LumethStats::dashboardWords(after);
  count(before, wordsBefore, -1);
  count(after, wordsAfter, 1);
}

void DashboardTotals::count(const HistoryRecord& record, qint64 words, int step) {
  const double seconds = LumethStats::durationSeconds(record);
  words_ += step * words;
  seconds_ += step * seconds;
  // The speed sums take a record only with both words and a duration: 500 words without a duration
  // raise words_ but not wpmWords_.
  if (seconds > 0 && words > 0) {
    wpmWords_ += step * words;
    wpmSeconds_ += step * seconds;
  }
  if (record.isMeeting())
    return;
  if (step > 0) {
    dictationTimes_.insert(record.createdAt);
  } else if (const auto at = dictationTimes_.find(record.createdAt); at != dictationTimes_.end()) {
    // Erasing through the iterator takes out a single entry; erasing by value would drop every
    // dictation created at that instant.
    dictationTimes_.erase(at);
  }
}

DashboardMetrics DashboardTotals::metrics(Instant now, const StatsCalendar& calendar) const {
  DashboardMetrics metrics{
      .words = words_, .seconds = seconds_, .wpmWords = wpmWords_, .wpmSeconds = wpmSeconds_};
  const Instant weekStart = calendar.startOfWeek(now);
  const Instant weekEnd = calendar.addDays(weekStart, 7);
  const qint64 firstDay = calendar.localDate(weekStart).toJulianDay();
  QSet<qint64> days;
  // A dictation exactly at weekStart counts, while one exactly at weekEnd belongs to the next
  // week.
  for (auto it = dictationTimes_.lower_bound(weekStart);
       it != dictationTimes_.end() && *it < weekEnd; ++it) {
    ++metrics.weekly.thisWeek;
    // Offsets from the week's first day fall together in the set: three dictations on one day give
    // thisWeek 3 but activeDays 1.
    const qint64 day = calendar.localDate(*it).toJulianDay() - firstDay;
    if (day >= 0 && day <= 6)
      days.insert(day);
  }
  metrics.weekly.activeDays = int(days.size());
  return metrics;
}

}  // namespace orvane
