#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "core/src/content/content_upload_record.h"

namespace orvane {

// The history as the upload queue sees it: the upload view of every record, and the one way
// to change a record's upload progress (which also saves the history).
class ContentUploadRecords {
 public:
  using ProgressChange = std::function<void(ContentUploadProgress&)>;

  virtual ~ContentUploadRecords() = default;

  // Every record, in the history's order.
  virtual QList<ContentUploadRecord> records() const = 0;
  // The records whose upload is pending, in the history's order, and their number; the records
  // whose recording failed to transcode too often to be tried again. These read records()
  // unless a source keeps them at hand.
  virtual QList<ContentUploadRecord> pendingRecords() const;
  virtual qint64 pendingCount() const;
  virtual qint64 audioGivenUpCount() const;
  // The record as stored now, or none when it is gone.
  virtual std::optional<ContentUploadRecord> record(const QString& id) const = 0;
  // Applies `change` to the stored record's progress and saves; nothing for a record that is
  // gone.
  virtual QCoro::Task<void> update(QString id, ProgressChange change) = 0;
};

}  // namespace orvane
