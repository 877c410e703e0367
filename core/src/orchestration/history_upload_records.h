#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

#include "core/src/content/content_upload_records.h"
#include "core/src/history/history_record.h"
#include "core/src/util/instant.h"

namespace orvane {

class DefaultHistoryController;

// The history as the upload queue sees it. Each record's view is made once and kept: its
// character-count convention is fixed when the view is made (a record whose content item
// already exists keeps counting code points), and it is made afresh only when someone other
// than the queue has replaced the record's upload progress (a user edit re-queues it). Changes
// go to the history controller, which writes "history.json". Only the views of records the
// queue has worked on are kept: the view of any other record is the same kept or made afresh.
class HistoryUploadRecords final : public ContentUploadRecords {
 public:
  // `history` must outlive the adapter.
  HistoryUploadRecords(DefaultHistoryController& history,
                       std::optional<Instant> charCountWatermark);

  // The whole history, newest first.
  QList<ContentUploadRecord> records() const override;
  // From the history's tally: nothing goes through the history while no record is pending.
  QList<ContentUploadRecord> pendingRecords() const override;
  qint64 pendingCount() const override;
  qint64 audioGivenUpCount() const override;
  std::optional<ContentUploadRecord> record(const QString& id) const override;
  QCoro::Task<void> update(QString id, ProgressChange change) override;
  // Drops the kept view of a deleted record and answers it.
  std::optional<ContentUploadRecord> forget(const QString& id);

 private:
  // `keep`: the view is kept from now on (the queue works on the record); a view only read is
  // made afresh each time, so that a long history is not held a second time as views.
  ContentUploadRecord adapt(const HistoryRecord& record, bool keep = true) const;

  DefaultHistoryController& history_;
  std::optional<Instant> watermark_;
  // The view of each record, with the progress as the queue last left it.
  mutable QHash<QString, ContentUploadRecord> cache_;
};

}  // namespace orvane
