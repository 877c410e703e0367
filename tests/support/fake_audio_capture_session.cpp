/*
 * Moves a capture between running, paused and finished, where finished is final and reached
 * through finish() from either stop() or cancel().
 */
#include "tests/support/fake_audio_capture_session.h"

#include <QFile>

#include "core/src/ports/audio_capture_exception.h"

namespace orvane::test {

FakeAudioCaptureSession::FakeAudioCaptureSession(AudioFileFormat format, RecordingMode mode,
                                                 QString path, bool streamsPcm)
    : format_(format), mode_(mode), path_(std::move(path)), streamsPcm_(streamsPcm) {}

QCoro::Task<void> FakeAudioCaptureSession::pause() {
  ++pauseCalls;
  // A call that changes nothing is counted but uses up no scripted failure. When pauseOutcome does
  // fail, paused_ stays false.
  if (finished_ || paused_)
    co_return;
  co_await pauseOutcome.pass();
  paused_ = true;
}

QCoro::Task<void> FakeAudioCaptureSession::resume() {
  ++resumeCalls;
  if (finished_ || !paused_)
    co_return;
  co_await resumeOutcome.pass();
  paused_ = false;
}

QCoro::Task<AudioCaptureStopResult> FakeAudioCaptureSession::stop() {
  ++stopCalls;
  if (finished_)
    throw AudioCaptureException::sessionFinished();
  // Finishes before waiting for the answer, so the session is over and PCM has ended even if the
  // stop is held or fails; a second stop() then throws.
  finish();
  co_return co_await stopAnswers.next([this] {
    return AudioCaptureStopResult{path_, elapsedValue, format_, std::nullopt};
  });
}

QCoro::Task<void> FakeAudioCaptureSession::cancel() {
  ++cancelCalls;
  // Cancelling after a stop leaves cancelled_ false but still deletes the file.
  if (!finished_) {
    cancelled_ = true;
    finish();
  }
  QFile::remove(path_);
  co_return;
}

void FakeAudioCaptureSession::emitPcm(const QByteArray& chunk) {
  if (streamsPcm_ && !finished_)
    emit pcmChunk(chunk);
}

void FakeAudioCaptureSession::failPcm(const QString& error) {
  if (streamsPcm_ && !finished_)
    emit pcmFailed(error);
}

void FakeAudioCaptureSession::finish() {
  finished_ = true;
  paused_ = false;
  if (streamsPcm_)
    emit pcmEnded();
}

}  // namespace orvane::test
