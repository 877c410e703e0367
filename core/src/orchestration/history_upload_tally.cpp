/*
 * Keeps running counts of records by upload state, so that a change of one record costs one
 * subtraction and one addition instead of a recount.
 */
#include "core/src/orchestration/history_upload_tally.h"

#include "core/src/content/content_upload_queue.h"

namespace orvane {

HistoryUploadTally HistoryUploadTally::of(const QList<HistoryRecord>& records) {
  HistoryUploadTally tally;
  for (const HistoryRecord& record : records)
    tally.add(record);
  return tally;
}

// When a pending record becomes uploaded, counts of 3 pending and 5 uploaded turn into 2 and 6. If
// the state is unchanged, the two steps cancel out.
void HistoryUploadTally::replace(const HistoryRecord& before, const HistoryRecord& after) {
  remove(before);
  add(after);
}

void HistoryUploadTally::count(const HistoryRecord& record, qint64 step) {
  // Counted apart from the state: a record can stand here and under uploaded at once.
  if (record.upload.audioTranscodeFailures >= ContentUploadQueue::kAudioTranscodeLimit)
    audioGivenUp += step;
  switch (record.upload.state) {
    case ContentUploadState::pending:
      pending += step;
      break;
    case ContentUploadState::uploading:
      uploading += step;
      break;
    case ContentUploadState::uploaded:
      uploaded += step;
      break;
    case ContentUploadState::failed:
      failed += step;
      break;
    case ContentUploadState::skipped:
      skipped += step;
      break;
  }
}

ContentUploadRunSummary HistoryUploadTally::summary() const {
  ContentUploadRunSummary counts;
  counts.uploaded = uploaded;
  counts.failed = failed;
  counts.skipped = skipped;
  counts.remaining = pending + uploading;
  counts.audioGivenUp = audioGivenUp;
  return counts;
}

}  // namespace orvane
