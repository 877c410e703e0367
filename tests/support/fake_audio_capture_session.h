#pragma once

#include <QString>

#include "core/src/ports/audio_capture_session.h"
#include "tests/support/fake_answers.h"

namespace orvane::test {

// A microphone capture driven by the test: it sets the elapsed time and emits levels, PCM and
// device events; pause/resume/stop/cancel follow the port's rules. stop() answers the file at
// the session's path with the elapsed time unless answers are scripted; cancel() deletes the
// file at that path when one exists.
class FakeAudioCaptureSession final : public AudioCaptureSession {
 public:
  FakeAudioCaptureSession(AudioFileFormat format, RecordingMode mode, QString path,
                          bool streamsPcm);

  std::chrono::microseconds startedAt() const override { return startedAtValue; }
  std::chrono::microseconds elapsed() const override { return elapsedValue; }
  bool isPaused() const override { return paused_; }

  QCoro::Task<void> pause() override;
  QCoro::Task<void> resume() override;
  QCoro::Task<AudioCaptureStopResult> stop() override;
  QCoro::Task<void> cancel() override;

  bool isFinished() const { return finished_; }
  bool wasCancelled() const { return cancelled_; }
  bool streamsPcm() const { return streamsPcm_; }
  const QString& path() const { return path_; }
  AudioFileFormat format() const { return format_; }
  RecordingMode mode() const { return mode_; }

  void emitLevel(double level) { emit levelChanged(level); }
  // Emitted only for a streaming session that has not finished.
  void emitPcm(const QByteArray& chunk);
  void failPcm(const QString& error);
  void emitDeviceEvent(const AudioDeviceEvent& event) { emit deviceEvent(event); }

  std::chrono::microseconds startedAtValue{0};
  std::chrono::microseconds elapsedValue{0};

  FakeOutcome pauseOutcome;
  FakeOutcome resumeOutcome;
  FakeAnswers<AudioCaptureStopResult> stopAnswers;

  int pauseCalls = 0;
  int resumeCalls = 0;
  int stopCalls = 0;
  int cancelCalls = 0;

 private:
  void finish();

  AudioFileFormat format_;
  RecordingMode mode_;
  QString path_;
  bool streamsPcm_;
  bool paused_ = false;
  bool finished_ = false;
  bool cancelled_ = false;
};

}  // namespace orvane::test
