/*
 * Answers the questions about pending and given-up records by scanning records() afresh on each
 * call, so a source need only supply records(); a count taken later can differ from an earlier
 * list.
 */
#include "core/src/content/content_upload_records.h"

#include <algorithm>

#include "core/src/content/content_upload_queue.h"

namespace orvane {

QList<ContentUploadRecord> ContentUploadRecords::pendingRecords() const {
  QList<ContentUploadRecord> pending;
  for (const ContentUploadRecord& record : records()) {
    if (record.upload.state == ContentUploadState::pending)
      pending.append(record);
  }
  return pending;
}

qint64 ContentUploadRecords::pendingCount() const {
  // Counts in place, so no second list of matching records is built.
  const QList<ContentUploadRecord> all = records();
  return std::count_if(all.begin(), all.end(), [](const ContentUploadRecord& record) {
    return record.upload.state == ContentUploadState::pending;
  });
}

qint64 ContentUploadRecords::audioGivenUpCount() const {
  return ContentUploadQueue::countAudioGivenUp(records());
}

}  // namespace orvane
