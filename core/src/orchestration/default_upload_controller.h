#pragma once

#include <QList>
#include <QString>
#include <memory>

#include "core/src/content/content_upload_run_summary.h"
#include "core/src/orchestration/collaborator_hooks.h"
#include "core/src/orchestration/history_upload_records.h"
#include "core/src/orchestration/upload_controller.h"
#include "core/src/util/scheduler.h"

namespace orvane {

class Clock;
class ContentAudioPreparer;
class ContentUploadQueue;
class ContentUploadTransport;
class DefaultHistoryController;

// What the upload queue is built from; without a transport (no service client or no session
// manager) nothing is ever uploaded.
struct UploadQueueParts {
  ContentUploadTransport* transport = nullptr;
  ContentAudioPreparer* audioPreparer = nullptr;
  QString appVersion;
  // Only recordings inside this folder are read for upload.
  QString recordingsDir;
};

// The coordinator's handle on the content upload queue: a queue exists only while the user is
// signed in, the history is its record source, and the counts of the history's upload states
// are published as a summary. Stopping discards the queue (a later start builds a new one), so
// no upload in flight and no retry deadline carries over from one session to the next. The
// history is not per account: records still pending when one account signs out are uploaded
// under the account that signs in next.
class DefaultUploadController final : public UploadController {
  Q_OBJECT

 public:
  // How long dispose() waits for the queues to stop.
  static constexpr Millis kDisposeStopLimit{2000};

  // Every collaborator (and the parts' transport and preparer) must outlive the controller;
  // dispose() it before destroying it.
  DefaultUploadController(DefaultHistoryController& history, const Clock& clock,
                          Scheduler& scheduler, UploadQueueParts parts, UploadHooks hooks);
  ~DefaultUploadController() override;

  Shared<ContentUploadRunSummary> summary() const override { return summary_; }
  bool isRunning() const override;

  void start() override;
  QCoro::Task<void> stop() override;
  void recount() override;
  QCoro::Task<void> sweepNow() override;
  void forgetRecord(const QString& id) override;
  QCoro::Task<void> dispose() override;

  HistoryUploadRecords& records() { return records_; }

 private:
  DefaultHistoryController& history_;
  const Clock& clock_;
  Scheduler& scheduler_;
  UploadQueueParts parts_;
  UploadHooks hooks_;
  HistoryUploadRecords records_;
  std::shared_ptr<ContentUploadQueue> queue_;
  // Queues being stopped; a later stop() waits for them too.
  QList<std::shared_ptr<ContentUploadQueue>> retiring_;
  Shared<ContentUploadRunSummary> summary_ = Shared<ContentUploadRunSummary>::of({});
  bool disposed_ = false;
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace orvane
