// Cancelling a dictation, and ending one after a failure: the capture and the recognition run
// are let go, the recording kept or discarded, and the person told.
#include "core/src/voice/default_voice_input_session.h"

#include "core/src/orchestration/failure_wording.h"
#include "core/src/orchestration/overlay_state.h"
#include "core/src/orchestration/recorder_state.h"
#include "core/src/util/detach.h"
#include "core/src/voice/default_voice_input_session_support.h"
#include "core/src/voice/failed_dictation.h"

namespace orvane {

using voice_session::errorText;

// Leaves the run pending: finishStopping calls complete with the failed outcome once this returns.
// The generation stays as it is, so the caller's earlier isCurrent check is what keeps a cancelled
// run from getting here.
QCoro::Task<void> DefaultVoiceInputSession::recoverFromTerminalFailure(LocalizedMessage message) {
  const std::weak_ptr<const bool> alive = alive_;
  startContext_.reset();
  processingGeneration_.reset();
  tickSlot_.cancel();
  stopSlot_.cancel();
  const QString cancelFailureLog = QStringLiteral("capture cancel after a failure failed: ");
  // Read before the suspension below; showAfterLoss later takes the member itself and empties it.
  const std::optional<LocalizedMessage> loss = lossSaid_;
  const bool stillAlive = co_await dropCapture(cancelFailureLog);
  if (!stillAlive)
    co_return;
  // The machine's reason comes first: the window says both in order, and the capsule keeps
  // saying that the microphone stopped until it could be read, then what else failed.
  host_.setErrorMessage(loss ? stoppedThenFailedWording(*loss, message) : message);
  // With a loss said 500 ms ago, the failure waits another 1300 ms of kLossReadTime; with no loss
  // it shows at once.
  showAfterLoss(OverlayFailed{message});
}

QCoro::Task<void> DefaultVoiceInputSession::cancel() {
  const std::weak_ptr<const bool> alive = alive_;
  // A run saving its record finishes on its own (it keeps the record and does not paste).
  const bool recordUnderWay = recordGeneration_.has_value();
  stopSlot_.cancel();
  tickSlot_.cancel();
  processingGeneration_.reset();
  // Outdates whatever is suspended: a finishStopping that began with generation 4 finds 5 after
  // its await, abandons the run and discards the recording instead of processing it.
  ++generation_;
  startContext_.reset();
  captureLoss_.reset();
  lossSaid_.reset();
  afterLossSlot_.cancel();
  microphoneNotice_.cancel();
  if (processingToken_)
    processingToken_->cancel();
  const QString cancelFailureLog = QStringLiteral("capture cancel failed: ");
  const bool stillAlive = co_await dropCapture(cancelFailureLog);
  if (!stillAlive)
    co_return;
  host_.hideOverlay();
  // Relies on the value read before the suspension, as the run may have finished saving while the
  // capture was being cancelled.
  if (!recordUnderWay)
    complete(completer_, VoiceInputRunOutcome::cancelled);
}

QCoro::Task<bool> DefaultVoiceInputSession::dropCapture(QString cancelFailureLog) {
  // The weak copy lives in the coroutine frame, so it can still be asked after the session and its
  // members are gone.
  const std::weak_ptr<const bool> alive = alive_;
  cancelStreaming();
  disconnectLevel();
  // Emptied before the await, so a finishStopping that starts meanwhile returns at its first
  // check; the local pointer keeps the capture alive until its cancel ends.
  std::shared_ptr<AudioCaptureSession> capture = std::exchange(captureSession_, nullptr);
  recordingPath_.clear();
  if (capture) {
    // A failed cancel is only logged, so the recorder still returns to idle below.
    try {
      co_await capture->cancel();
    } catch (const std::exception& error) {
      log_.fine(cancelFailureLog + errorText(error));
    }
    if (alive.expired())
      co_return false;
  }
  host_.setActiveRecordingMode(std::nullopt);
  host_.setInputLevel(0.0);
  host_.setRecorderState(RecorderIdle{});
  co_return true;
}

QCoro::Task<bool> DefaultVoiceInputSession::keepFailedDictation(QString path, double audioSeconds,
                                                                LocalizedMessage failure) {
  if (path.isEmpty())
    co_return false;
  try {
    co_await host_.persistFailedVoiceInput(path, audioSeconds, storedFailureText(failure));
  } catch (const std::exception& error) {
    log_.warning(QStringLiteral("the failed dictation could not be kept: ") + errorText(error));
    co_return false;
  }
  log_.info(QStringLiteral("Lumeth VoiceInput kept for another transcription, audio=") +
            QString::number(audioSeconds, 'f', 2) + QStringLiteral("s"));
  co_return true;
}

QCoro::Task<void> DefaultVoiceInputSession::discardRecording(QString path) {
  if (path.isEmpty() || !hooks_.discardRecording)
    co_return;
  // A failed delete must not escape, or finishStopping would never reach the call that completes
  // the run.
  try {
    co_await hooks_.discardRecording(path);
  } catch (const std::exception& error) {
    log_.warning(QStringLiteral("voice-input audio delete failed: ") + errorText(error));
  }
}

// Accepts null, so callers pass their run unchecked; the by-value pointer keeps the run alive
// after run_ was emptied.
QCoro::Task<void> DefaultVoiceInputSession::cancelRun(std::shared_ptr<VoiceRecognitionRun> run) {
  if (!run)
    co_return;
  try {
    co_await run->cancel();
  } catch (const std::exception& error) {
    log_.fine(QStringLiteral("streaming cancel after voice-input cancel failed: ") +
              errorText(error));
  }
}

void DefaultVoiceInputSession::cancelStreaming() {
  if (livePolish_)
    livePolish_->cancel();
  livePolish_.reset();
  host_.setLivePreviewText(QString());
  // Detached because this method cannot await: callers go on to the capture without waiting for
  // the recogniser to wind down.
  if (std::shared_ptr<VoiceRecognitionRun> run = std::exchange(run_, nullptr))
    detach(cancelRun(run), log_, QStringLiteral("recognition cancel failed"));
}

}  // namespace orvane
