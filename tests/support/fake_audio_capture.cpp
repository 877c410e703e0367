/*
 * Hands out one fake session at a time, counting the microphone as busy both while a start is
 * pending and until the last session finishes.
 */
#include "tests/support/fake_audio_capture.h"

#include "core/src/ports/audio_capture_exception.h"

namespace orvane::test {

bool FakeAudioCapture::isActive() const {
  return starting_ || (last_ && !last_->isFinished());
}

QCoro::Task<std::shared_ptr<AudioCaptureSession>> FakeAudioCapture::start(AudioFileFormat format,
                                                                          RecordingMode mode,
                                                                          QString path,
                                                                          bool streamPcm) {
  // Recorded before the check, so refused starts are listed too.
  starts.append({format, mode, path, streamPcm});
  if (isActive())
    throw AudioCaptureException::alreadyActive();
  starting_ = true;
  // The deleter runs even for a null pointer, which clears starting_ on return and on a scripted
  // failure alike.
  const std::shared_ptr<void> doneStarting(nullptr, [this](void*) { starting_ = false; });
  co_await startOutcome.pass();
  last_ = std::make_shared<FakeAudioCaptureSession>(
      format, mode, path, streamPcm && mode == RecordingMode::singleSpeaker);
  co_return std::shared_ptr<AudioCaptureSession>(last_);  // a copy: see FakeAnswers::next
}

}  // namespace orvane::test
