#pragma once

#include <QMetaObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "bridge/src/audio/capture_levels.h"
#include "bridge/src/audio/recorder_backend.h"
#include "core/src/ports/audio_capture_session.h"
#include "core/src/ports/port_enums.h"
#include "core/src/ports/system_audio_recorder.h"
#include "core/src/util/async_latch.h"
#include "core/src/util/clock.h"
#include "core/src/util/wav_file_writer.h"

namespace orvane {

// One microphone capture of RecordAudioCapture over a recorder backend.
//
// Dictation (`singleSpeaker`) streams PCM from the recorder, writes it to a WAV file at the
// output path and publishes levels (and the chunks when asked). After a failed write no later
// chunk is written, so the file holds a prefix of the audio. A meeting (`multiSpeaker`) lets
// the recorder write the WAV file itself, records the system audio beside it when a recorder
// for it is given, and mixes the two at stop. Main thread only.
class RecordCaptureSession final : public AudioCaptureSession,
                                   public std::enable_shared_from_this<RecordCaptureSession> {
  Q_OBJECT

 public:
  // How long a stop or cancel waits for the end of the PCM stream.
  static constexpr std::chrono::milliseconds kStreamEndWait{2000};
  // The shortest time between two published levels.
  static constexpr double kDictationLevelInterval = 1.0 / 15.0;
  static constexpr double kMeetingLevelInterval = 0.064;

  struct Setup {
    std::unique_ptr<RecorderBackend> backend;
    Clock* clock = nullptr;
    RecordingMode mode = RecordingMode::singleSpeaker;
    AudioFileFormat requestedFormat = AudioFileFormat::wavPcm16Mono16k;
    QString path;
    bool publishPcm = false;
    // A meeting's system audio, none otherwise.
    SystemAudioRecorder* systemAudio = nullptr;
    // Where the system audio's scratch file goes.
    QString systemAudioFolder;
    // Told once when the session finishes.
    std::function<void(RecordCaptureSession*)> onFinished;
  };

  explicit RecordCaptureSession(Setup setup);
  ~RecordCaptureSession() override;

  // Starts the recorder (and the system audio of a meeting). On failure the caller tears the
  // session down with abortStart().
  QCoro::Task<void> start();
  // Undoes a failed start: the recorder is cancelled, the writer closed and the file deleted.
  QCoro::Task<void> abortStart();

  std::chrono::microseconds startedAt() const override { return startedAt_; }
  std::chrono::microseconds elapsed() const override;
  bool isPaused() const override { return paused_; }
  QCoro::Task<void> pause() override;
  QCoro::Task<void> resume() override;
  QCoro::Task<AudioCaptureStopResult> stop() override;
  QCoro::Task<void> cancel() override;

  bool isFinished() const { return finished_; }
  const QString& outputPath() const { return path_; }

 private:
  QCoro::Task<void> startSystemAudio();
  // Pauses or resumes the recorder, then the system audio.
  QCoro::Task<void> setPaused(bool pause);
  QCoro::Task<void> stopOrCancel();
  QCoro::Task<void> mergeSystemAudio();
  QCoro::Task<void> cancelSystemAudio();
  QCoro::Task<void> waitForStreamEnd();
  void onChunk(const QByteArray& chunk);
  void onPcmError(const QString& error);
  void onPcmEnded();
  void onState(RecorderState state);
  void onStateError(const QString& error);
  void publishLevel(double level);
  void markPaused();
  void markResumed();
  void emitDeviceEvent(AudioDeviceEventKind kind, bool fatal, const QString& detail,
                       int fileError = 0);
  void closeWriter(const QString& failureMessage);
  void finish();
  [[noreturn]] void failWith(const QString& text) const;

  std::unique_ptr<RecorderBackend> backend_;
  Clock& clock_;
  RecordingMode mode_;
  AudioFileFormat requestedFormat_;
  QString path_;
  bool publishPcm_;
  SystemAudioRecorder* systemAudio_;
  QString systemAudioFolder_;
  std::function<void(RecordCaptureSession*)> onFinished_;

  AudioFileFormat writtenFormat_ = AudioFileFormat::wavPcm16Mono16k;
  std::optional<WavFileWriter> writer_;
  bool writeFailed_ = false;
  std::chrono::microseconds startedAt_{0};
  std::chrono::microseconds pausedTotal_{0};
  std::optional<std::chrono::microseconds> pausedAt_;
  bool paused_ = false;
  bool pauseExpected_ = false;
  bool resumeExpected_ = false;
  bool stopping_ = false;
  bool stopBegun_ = false;
  bool finished_ = false;
  bool deviceLost_ = false;
  bool systemAudioActive_ = false;
  bool streamEnded_ = true;  // until a PCM stream starts
  QString systemAudioPath_;
  AsyncLatch stopDone_;
  AsyncLatch streamEndWait_;
  QTimer streamEndTimer_;
  LevelUpdateThrottle throttle_;
  std::vector<QMetaObject::Connection> pcmConnections_;
  std::vector<QMetaObject::Connection> recorderConnections_;
};

}  // namespace orvane
