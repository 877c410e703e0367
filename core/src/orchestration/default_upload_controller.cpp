#include "core/src/orchestration/default_upload_controller.h"

#include <utility>

#include "core/src/content/content_upload_queue.h"
#include "core/src/orchestration/default_history_controller.h"
#include "core/src/util/bounded_wait.h"
#include "core/src/util/logger.h"

namespace orvane {

namespace {

const Logger kLog(QStringLiteral("orvane.orchestration"));

}  // namespace

DefaultUploadController::DefaultUploadController(DefaultHistoryController& history,
                                                 const Clock& clock, Scheduler& scheduler,
                                                 UploadQueueParts parts, UploadHooks hooks)
    : history_(history),
      clock_(clock),
      scheduler_(scheduler),
      parts_(std::move(parts)),
      hooks_(std::move(hooks)),
      records_(history, hooks_.charCountWatermark) {}

DefaultUploadController::~DefaultUploadController() = default;

bool DefaultUploadController::isRunning() const {
  return queue_ && queue_->isRunning();
}

void DefaultUploadController::start() {
  if (disposed_ || !hooks_.isSignedIn || !hooks_.isSignedIn())
    return;
  if (parts_.transport) {
    if (!queue_) {
      ContentUploadQueue::Options options;
      options.appVersion = parts_.appVersion;
      options.recordingsDir = parts_.recordingsDir;
      options.audioPreparer = parts_.audioPreparer;
      // A queue abandoned by dispose() may outlive this controller: its callbacks check first.
      const std::weak_ptr<const bool> alive = alive_;
      options.onAudioGivenUp = [this, alive](const ContentAudioGivenUp& givenUp) {
        if (!alive.expired() && !disposed_ && hooks_.reportAudioGivenUp)
          hooks_.reportAudioGivenUp(givenUp);
      };
      queue_ = std::make_shared<ContentUploadQueue>(records_, *parts_.transport, clock_, scheduler_,
                                                    std::move(options));
    }
    const std::weak_ptr<const bool> alive = alive_;
    queue_->start([this, alive](const ContentUploadRunSummary&) {
      if (!alive.expired())
        recount();
    });
  }
  recount();
}

QCoro::Task<void> DefaultUploadController::stop() {
  if (queue_)
    retiring_.append(std::exchange(queue_, nullptr));
  // Copies keep the queues alive until their loops have ended, also for a second caller.
  const QList<std::shared_ptr<ContentUploadQueue>> waiting = retiring_;
  for (const std::shared_ptr<ContentUploadQueue>& queue : waiting) {
    co_await queue->stop();
    retiring_.removeOne(queue);
  }
}

void DefaultUploadController::recount() {
  // Counted as the history changes: a dictation waits for this count, whatever the history's
  // length.
  const ContentUploadRunSummary counts = history_.uploadTally().summary();
  if (counts == summary_.get())
    return;
  summary_ = Shared<ContentUploadRunSummary>::of(counts);
  if (!disposed_)
    emit changed();
}

QCoro::Task<void> DefaultUploadController::sweepNow() {
  // The copy keeps the queue alive if a stop retires it during the sweep.
  const std::shared_ptr<ContentUploadQueue> queue = queue_;
  if (queue) {
    try {
      co_await queue->runOnce();
    } catch (const std::exception& error) {
      // The edit that asked for the sweep is stored; the loop tries again.
      kLog.warning(QStringLiteral("content upload sweep on demand failed: ") +
                   QString::fromUtf8(error.what()));
    }
  }
  recount();
}

void DefaultUploadController::forgetRecord(const QString& id) {
  records_.forget(id);
}

QCoro::Task<void> DefaultUploadController::dispose() {
  // Shutdown may have given up on the queue already; quit must not wait for it without end.
  co_await waitBounded(scheduler_, stop(), kDisposeStopLimit, kLog,
                       QStringLiteral("content upload queue did not stop within %1ms; leaving it"));
  disposed_ = true;
}

}  // namespace orvane
