#pragma once

#include <QStringList>

#include "core/src/ports/system_audio_recorder.h"
#include "tests/support/fake_answers.h"

namespace orvane::test {

// A system-audio recorder that records its calls. stop() answers a silent 48 kHz stereo
// recording at the last started path unless answers are scripted; cancel() never fails.
class FakeSystemAudioRecorder final : public SystemAudioRecorder {
 public:
  bool isAvailable() const override { return available; }
  QCoro::Task<void> start(QString path) override;
  QCoro::Task<void> pause() override;
  QCoro::Task<void> resume() override;
  QCoro::Task<std::optional<SystemAudioRecording>> stop() override;
  QCoro::Task<void> cancel() override;

  bool isRecording() const { return recording_; }
  bool isPaused() const { return paused_; }

  bool available = true;

  FakeOutcome startOutcome;
  FakeOutcome pauseOutcome;
  FakeOutcome resumeOutcome;
  FakeAnswers<std::optional<SystemAudioRecording>> stopAnswers;

  QStringList started;
  int pauseCalls = 0;
  int resumeCalls = 0;
  int stopCalls = 0;
  int cancelCalls = 0;

 private:
  bool recording_ = false;
  bool paused_ = false;
};

}  // namespace orvane::test
