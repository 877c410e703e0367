#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "core/src/history/content_edit_revision.h"
#include "core/src/history/dashboard_metrics.h"
#include "core/src/history/history_record.h"
#include "core/src/history/stats_calendar.h"
#include "core/src/util/instant.h"

namespace orvane {

// The home page's totals, recomputed after every change of the history without counting the
// words of every record again: each record's count is kept by id together with what it was
// counted from (its mode and transcription status, base text and edits, which decide its
// display text), and counted anew only when one of those changed. The texts are shared with
// the records, so the cache costs no copies. Gives exactly LumethStats::dashboardMetrics.
class DashboardMetricsCache {
 public:
  DashboardMetrics compute(const QList<HistoryRecord>& records, Instant now,
                           const StatsCalendar& calendar = StatsCalendar());

 private:
  struct Entry {
    RecordingMode mode = RecordingMode::singleSpeaker;
    MeetingTranscriptionStatus status = MeetingTranscriptionStatus::completed;
    QString baseText;
    QList<ContentEditRevision> edits;
    qint64 words = 0;
    quint64 seen = 0;  // the last computation whose list held the record
  };
  // The record's words, from the cache when what they depend on is unchanged.
  qint64 wordsOf(const HistoryRecord& record);

  QHash<QString, Entry> entries_;
  quint64 computation_ = 0;
};

}  // namespace orvane
