/*
 * Models a recorder as two flags, recording and paused. start(), pause() and resume() change them
 * only once their outcome has passed, so a failed call leaves them as they were. stop() and
 * cancel() clear them at once.
 */
#include "tests/support/fake_system_audio_recorder.h"

namespace orvane::test {

QCoro::Task<void> FakeSystemAudioRecorder::start(QString path) {
  started.append(path);
  co_await startOutcome.pass();
  recording_ = true;
  paused_ = false;
}

QCoro::Task<void> FakeSystemAudioRecorder::pause() {
  ++pauseCalls;
  co_await pauseOutcome.pass();
  // Pausing while nothing records leaves paused_ false.
  paused_ = recording_;
}

QCoro::Task<void> FakeSystemAudioRecorder::resume() {
  ++resumeCalls;
  co_await resumeOutcome.pass();
  paused_ = false;
}

QCoro::Task<std::optional<SystemAudioRecording>> FakeSystemAudioRecorder::stop() {
  ++stopCalls;
  recording_ = false;
  paused_ = false;
  co_return co_await stopAnswers.next([this]() -> std::optional<SystemAudioRecording> {
    // With no start recorded there is no path to answer with.
    if (started.isEmpty())
      return std::nullopt;
    return SystemAudioRecording{started.last(), 0, 48000, 2, false};
  });
}

QCoro::Task<void> FakeSystemAudioRecorder::cancel() {
  ++cancelCalls;
  recording_ = false;
  paused_ = false;
  co_return;
}

}  // namespace orvane::test
