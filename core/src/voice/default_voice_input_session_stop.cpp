// The end of a dictation's recording: the stop tap and its tail, a capture that ended by itself
// (and what the capsule says about it until that was read), and the hand-over of the stopped
// recording to processing.
#include "core/src/voice/default_voice_input_session.h"

#include "core/src/audio/audio_duration_policy.h"
#include "core/src/orchestration/failure_wording.h"
#include "core/src/orchestration/overlay_state.h"
#include "core/src/orchestration/recorder_state.h"
#include "core/src/util/detach.h"
#include "core/src/voice/default_voice_input_session_support.h"
#include "core/src/voice/voice_input_texts.h"

namespace orvane {

using voice_session::errorText;
using voice_session::kMode;
using voice_session::seconds;

void DefaultVoiceInputSession::stop() {
  if (host_.activeRecordingMode() != kMode)
    return;
  host_.setActiveRecordingMode(std::nullopt);
  host_.setRecorderState(RecorderProcessing{kMode});
  host_.showOverlay(OverlayProcessing{kMode, std::nullopt});
  stopSlot_.arm(parts_.scheduler.after(kStopTail, [this] {
    stopSlot_.cancel();
    detach(finishStopping(), log_, QStringLiteral("voice-input stop failed"));
  }));
}

void DefaultVoiceInputSession::endRecordingAfterLoss(const AudioDeviceEvent& event) {
  if (!captureSession_ || captureLoss_)
    return;
  captureLoss_ = event;
  log_.warning(QStringLiteral("Lumeth VoiceInput recording ended by the capture: ") + event.detail);
  // Said at once: the person may still be speaking. The stop tail, if one runs, is not waited
  // for: nothing more comes.
  const std::optional<LocalizedMessage> notice = lossNotice(true);
  lossSaid_ = notice;
  lossSaidAt_ = parts_.clock.monotonic();
  microphoneNotice_.cancel();
  host_.setErrorMessage(notice);
  host_.setActiveRecordingMode(std::nullopt);
  host_.setRecorderState(RecorderProcessing{kMode});
  host_.showOverlay(OverlayProcessing{kMode, notice});
  stopSlot_.cancel();
  detach(finishStopping(), log_, QStringLiteral("voice-input stop after a capture loss failed"));
}

void DefaultVoiceInputSession::followMicrophone(const QString& microphone) {
  log_.info(QStringLiteral("Lumeth VoiceInput records from another microphone now"));
  // After the stop tap the capsule says that the recording is being processed: that stays.
  if (!captureSession_ || host_.activeRecordingMode() != kMode)
    return;
  microphoneNotice_.say(microphone, OverlayListening{kMode, listeningNotice_});
}

std::optional<LocalizedMessage> DefaultVoiceInputSession::lossNotice(bool kept) const {
  if (!captureLoss_)
    return std::nullopt;
  return recordingStoppedWording(*captureLoss_, parts_.paths.recordingsDir(), kept);
}

void DefaultVoiceInputSession::showAfterLoss(OverlayState next) {
  const auto show = [this](const OverlayState& state) {
    if (std::holds_alternative<OverlayHidden>(state))
      host_.hideOverlay();
    else
      host_.showOverlay(state);
  };
  const std::optional<LocalizedMessage> loss = std::exchange(lossSaid_, std::nullopt);
  afterLossSlot_.cancel();
  if (!loss) {
    show(next);
    return;
  }
  const OverlayState lossShown = OverlayProcessing{voice_session::kMode, *loss};
  const auto shownFor = std::chrono::duration_cast<Millis>(parts_.clock.monotonic() - lossSaidAt_);
  if (host_.state()->overlayState != lossShown || shownFor >= kLossReadTime) {
    show(next);
    return;
  }
  afterLossSlot_.arm(
      parts_.scheduler.after(kLossReadTime - shownFor, [this, lossShown, next, show] {
        afterLossSlot_.cancel();
        // Unless the capsule moved on meanwhile (another recording started, it was dismissed).
        if (host_.state()->overlayState == lossShown)
          show(next);
      }));
}

QCoro::Task<void> DefaultVoiceInputSession::finishStopping() {
  const std::weak_ptr<const bool> alive = alive_;
  if (!captureSession_)
    co_return;
  std::shared_ptr<AudioCaptureSession> capture = std::exchange(captureSession_, nullptr);
  const QString path = std::exchange(recordingPath_, QString());
  const quint64 g = generation_;
  const std::shared_ptr<Completer> completer = completer_;
  tickSlot_.cancel();
  disconnectLevel();
  host_.setInputLevel(0.0);
  std::shared_ptr<VoiceRecognitionRun> run = std::exchange(run_, nullptr);
  if (!isCurrent(g)) {
    co_await abandonAfterCancel(capture, run);
    co_return;
  }
  AudioCaptureStopResult result;
  std::optional<LocalizedMessage> stopFailure;
  try {
    result = co_await capture->stop();
  } catch (const std::exception& error) {
    stopFailure = describeVoiceInputError(error);
  }
  if (stopFailure) {
    if (alive.expired())
      co_return;
    co_await cancelRun(run);
    co_await discardRecording(path);
    if (!alive.expired() && isCurrent(g)) {
      co_await recoverFromTerminalFailure(*stopFailure);
      complete(completer, VoiceInputRunOutcome::failed);
    }
    co_return;
  }
  if (alive.expired())
    co_return;
  if (!isCurrent(g)) {
    co_await abandonAfterCancel(nullptr, run);
    co_await discardRecording(result.path);
    co_return;
  }
  const double audioSeconds = seconds(result.duration);
  // A recording the capture ended that holds too little is not dropped in silence: the
  // person is told why it stopped.
  const std::optional<LocalizedMessage> lostNothingKept = lossNotice(false);
  const std::optional<LocalizedMessage> lostKept = lossNotice(true);
  captureLoss_.reset();
  const auto sayLoss = [this](const std::optional<LocalizedMessage>& notice) {
    if (!notice)
      return;
    host_.setErrorMessage(notice);
    host_.showOverlay(OverlayFailed{*notice});
  };
  // Too short or empty: nothing is kept, and the run ends with why.
  std::optional<std::pair<QString, VoiceInputRunOutcome>> dropped;
  if (!AudioDurationPolicy::isLongEnough(result.duration, kMode))
    dropped.emplace(QStringLiteral("recording_too_short"), VoiceInputRunOutcome::tooShort);
  else if (result.frameCount && *result.frameCount <= 0)
    dropped.emplace(QStringLiteral("empty_recording"), VoiceInputRunOutcome::emptyRecording);
  if (dropped) {
    co_await cancelRun(run);
    co_await discardRecording(result.path);
    if (!alive.expired() && isCurrent(g)) {
      // The failure that says so takes the loss's place at once: it is the same sentence's
      // ending, and stands as long.
      lossSaid_.reset();
      dismissSilently(audioSeconds, dropped->first);
      sayLoss(lostNothingKept);
      complete(completer, dropped->second);
    }
    co_return;
  }
  if (run) {
    try {
      co_await run->finish();
    } catch (const std::exception& error) {
      log_.fine(QStringLiteral("recognition finish failed: ") + errorText(error));
    }
  }
  if (alive.expired())
    co_return;
  if (!isCurrent(g)) {
    co_await abandonAfterCancel(nullptr, run);
    co_await discardRecording(result.path);
    co_return;
  }
  host_.setRecorderState(RecorderProcessing{kMode});
  host_.showOverlay(OverlayProcessing{kMode, lostKept});
  generation_ = g + 1;
  processingGeneration_ = g + 1;
  unsaved_ = UnsavedRecording{g + 1, result.path, audioSeconds};
  co_await process(g + 1, std::move(result), std::move(run));
}

QCoro::Task<void> DefaultVoiceInputSession::abandonAfterCancel(
    std::shared_ptr<AudioCaptureSession> capture, std::shared_ptr<VoiceRecognitionRun> run) {
  log_.info(QStringLiteral("Lumeth VoiceInput stop abandoned: cancelled while stopping"));
  co_await cancelRun(run);
  if (!capture)
    co_return;
  try {
    co_await capture->cancel();
  } catch (const std::exception& error) {
    log_.fine(QStringLiteral("capture cancel after voice-input cancel failed: ") +
              errorText(error));
  }
}

}  // namespace orvane
