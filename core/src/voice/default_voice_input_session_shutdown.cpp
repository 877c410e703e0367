// A quit during a dictation: what was said is kept for another transcription.
#include "core/src/voice/default_voice_input_session.h"

#include "core/src/audio/audio_discard_reason.h"
#include "core/src/audio/audio_duration_policy.h"
#include "core/src/orchestration/overlay_state.h"
#include "core/src/orchestration/recorder_state.h"
#include "core/src/voice/default_voice_input_session_support.h"

namespace orvane {

using voice_session::errorText;
using voice_session::kMode;
using voice_session::seconds;

namespace {
// What a dictation that quit interrupted says in the history: the sentence a meeting's
// interrupted transcription shows, asking for another transcription.
const QString kInterruptedByQuit = QStringLiteral("meetingTranscriptionInterruptedMessage");
}  // namespace

QCoro::Task<void> DefaultVoiceInputSession::keepForShutdown() {
  const std::weak_ptr<const bool> alive = alive_;
  afterLossSlot_.cancel();
  microphoneNotice_.cancel();
  if (captureSession_) {
    co_await keepRecordingForShutdown();
    co_return;
  }
  // Recognising or polishing a recording no record holds yet: the quit cannot wait for that.
  if (unsaved_ && processingGeneration_ == unsaved_->generation) {
    const UnsavedRecording taken = *std::exchange(unsaved_, std::nullopt);
    takenByQuit_ = taken.generation;
    co_await cancel();
    if (alive.expired())
      co_return;
    co_await keepInterrupted(taken.path, taken.seconds);
    co_return;
  }
  co_await cancel();
}

QCoro::Task<void> DefaultVoiceInputSession::keepRecordingForShutdown() {
  const std::weak_ptr<const bool> alive = alive_;
  const std::shared_ptr<Completer> completer = completer_;
  // The run ends here: its tail, ticks and late callbacks are dropped.
  stopSlot_.cancel();
  tickSlot_.cancel();
  processingGeneration_.reset();
  ++generation_;
  startContext_.reset();
  cancelStreaming();
  disconnectLevel();
  const std::shared_ptr<AudioCaptureSession> capture = std::exchange(captureSession_, nullptr);
  recordingPath_.clear();
  std::optional<AudioCaptureStopResult> result;
  try {
    result = co_await capture->stop();
  } catch (const std::exception& error) {
    log_.warning(QStringLiteral("dictation finalize during shutdown failed: ") + errorText(error));
  }
  if (alive.expired())
    co_return;
  host_.setActiveRecordingMode(std::nullopt);
  host_.setInputLevel(0.0);
  host_.setRecorderState(RecorderIdle{});
  host_.hideOverlay();
  if (!result) {
    try {
      co_await capture->cancel();
    } catch (const std::exception& error) {
      log_.fine(QStringLiteral("capture cancel after a failed stop failed: ") + errorText(error));
    }
  } else if (!AudioDurationPolicy::isLongEnough(result->duration, kMode)) {
    log_.info(logLine(AudioDiscardReason::voiceInputTooShort, result->duration));
    co_await discardRecording(result->path);
  } else if (result->frameCount && *result->frameCount <= 0) {
    log_.info(QStringLiteral("Lumeth VoiceInputNoSpeech reason=empty_recording, audio=%1s")
                  .arg(seconds(result->duration), 0, 'f', 2));
    co_await discardRecording(result->path);
  } else {
    co_await keepInterrupted(result->path, seconds(result->duration));
  }
  if (!alive.expired())
    complete(completer, VoiceInputRunOutcome::cancelled);
}

QCoro::Task<void> DefaultVoiceInputSession::keepInterrupted(QString path, double audioSeconds) {
  const Logger log = log_;  // the session may be gone once the record is written
  try {
    co_await host_.persistFailedVoiceInput(path, audioSeconds, kInterruptedByQuit);
  } catch (const std::exception& error) {
    log.warning(QStringLiteral("the dictation interrupted by quit could not be kept: ") +
                errorText(error));
    co_return;
  }
  log.info(QStringLiteral("Lumeth VoiceInputInterrupted reason=shutdown, audio=") +
           QString::number(audioSeconds, 'f', 2) + QStringLiteral("s"));
}

}  // namespace orvane
