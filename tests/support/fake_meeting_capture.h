#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/src/ports/audio_capture.h"
#include "core/src/ports/system_audio_recorder.h"
#include "core/src/util/clock.h"
#include "tests/support/fake_answers.h"

namespace orvane::test {

class FakeMeetingCapture;

// One meeting recording of FakeMeetingCapture, over real files.
class FakeMeetingCaptureSession final : public AudioCaptureSession {
 public:
  FakeMeetingCaptureSession(FakeMeetingCapture& capture, QString micPath, RecordingMode mode,
                            std::chrono::microseconds startedAt);

  std::chrono::microseconds startedAt() const override { return startedAt_; }
  std::chrono::microseconds elapsed() const override;
  bool isPaused() const override { return pausedAt_.has_value(); }

  QCoro::Task<void> pause() override;
  QCoro::Task<void> resume() override;
  QCoro::Task<AudioCaptureStopResult> stop() override;
  QCoro::Task<void> cancel() override;

  void emitLevel(double level) { emit levelChanged(level); }
  void emitDeviceEvent(const AudioDeviceEvent& event) { emit deviceEvent(event); }

  // The microphone's file: the requested path with ".wav" in place of its extension.
  const QString& micPath() const { return micPath_; }
  bool isFinished() const { return finished_; }
  bool wasCancelled() const { return cancelled_; }
  bool recordsSystemAudio() const { return systemAudioActive_; }

 private:
  friend class FakeMeetingCapture;
  QCoro::Task<void> startSystemAudio();
  // The file the stop answers: the microphone's, or the mix of both tracks.
  QCoro::Task<QString> mergeSystemAudio();

  FakeMeetingCapture& capture_;
  QString micPath_;
  RecordingMode mode_;
  std::chrono::microseconds startedAt_;
  std::chrono::microseconds pausedTotal_{0};
  std::optional<std::chrono::microseconds> pausedAt_;
  bool systemAudioActive_ = false;
  bool finished_ = false;
  bool cancelled_ = false;
};

// A meeting microphone that behaves like the platform's: a session records WAV whatever format
// was asked for (the microphone track, `micSamples`, is on disk from the start, as a recorder
// writes as it goes), runs the system-audio recorder beside it when one is given and allowed,
// and at stop mixes the system track (`systemSamples`, written where that recorder was started)
// into a "merged" recording with the real mixer, deleting both tracks. Elapsed time is the
// clock's monotonic time since the start, pauses excluded; the stop answers the frames of the
// file it hands back. A scripted stop failure ends the session and leaves the microphone file.
class FakeMeetingCapture final : public AudioCapture {
 public:
  FakeMeetingCapture(const Clock& clock, QString temporaryFolder,
                     SystemAudioRecorder* systemAudio = nullptr);

  bool isActive() const override;
  QCoro::Task<std::shared_ptr<AudioCaptureSession>> start(AudioFileFormat format,
                                                          RecordingMode mode, QString path,
                                                          bool streamPcm) override;

  // The session of the last successful start, or null.
  std::shared_ptr<FakeMeetingCaptureSession> lastSession() const { return last_; }

  std::vector<int16_t> micSamples;
  // No system track is mixed in while empty.
  std::vector<int16_t> systemSamples;
  bool systemAudioAllowed = true;

  FakeOutcome startOutcome;
  FakeOutcome stopOutcome;
  // The paths that starts asked for.
  QStringList requestedPaths;

 private:
  friend class FakeMeetingCaptureSession;

  const Clock& clock_;
  QString temporaryFolder_;
  SystemAudioRecorder* systemAudio_;
  std::shared_ptr<FakeMeetingCaptureSession> last_;
  bool starting_ = false;
};

// Writes 16 kHz mono 16-bit samples as a WAV file (creating its folder).
void writeMonoWav(const QString& path, const std::vector<int16_t>& samples);

}  // namespace orvane::test
