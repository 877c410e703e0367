#pragma once

#include <QList>
#include <QtGlobal>

#include "core/src/content/content_upload_run_summary.h"
#include "core/src/history/history_record.h"

namespace orvane {

// How many of the history's records stand in each upload state, kept up to date by the history
// controller at every change of its list (the record leaving, the record coming), so that the
// upload queue and its summary read the counts without going through a long history.
struct HistoryUploadTally {
  qint64 pending = 0;
  qint64 uploading = 0;
  qint64 uploaded = 0;
  qint64 failed = 0;
  qint64 skipped = 0;
  // Records whose recording failed to transcode ContentUploadQueue::kAudioTranscodeLimit times.
  qint64 audioGivenUp = 0;

  bool operator==(const HistoryUploadTally&) const = default;

  static HistoryUploadTally of(const QList<HistoryRecord>& records);
  void add(const HistoryRecord& record) { count(record, 1); }
  void remove(const HistoryRecord& record) { count(record, -1); }
  // `before` was replaced by `after`.
  void replace(const HistoryRecord& before, const HistoryRecord& after);

  // The controller's summary: pending and uploading records remain, retryable is always 0.
  ContentUploadRunSummary summary() const;

 private:
  void count(const HistoryRecord& record, qint64 step);
};

}  // namespace orvane
