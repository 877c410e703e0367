#pragma once

#include <QCoroTask>
#include <QObject>

#include "core/src/orchestration/collaborator_values.h"
#include "core/src/orchestration/shared.h"

namespace orvane {

// The content upload queue: sweeps the history for records to upload while signed in.
class UploadController : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~UploadController() override = default;

  virtual Shared<ContentUploadRunSummary> summary() const = 0;
  virtual bool isRunning() const = 0;

  virtual void start() = 0;
  // Stops the queue; completes when the running sweep has ended.
  virtual QCoro::Task<void> stop() = 0;
  // Counts the pending records again.
  virtual void recount() = 0;
  // One sweep at once when a queue exists (after a user edit), then a recount.
  virtual QCoro::Task<void> sweepNow() = 0;
  // Drops what the queue remembers of a deleted record.
  virtual void forgetRecord(const QString& id) = 0;
  virtual QCoro::Task<void> dispose() = 0;

 signals:
  void changed();
};

}  // namespace orvane
