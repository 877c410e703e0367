#pragma once

#include <QPointer>
#include <functional>
#include <memory>

#include "bridge/src/audio/record_capture_session.h"
#include "bridge/src/audio/recorder_backend.h"
#include "core/src/ports/audio_capture.h"
#include "core/src/ports/system_audio_recorder.h"
#include "core/src/util/clock.h"

namespace orvane {

// The microphone over the engine's audio recorder: one RecordCaptureSession at a time, each
// with a recorder backend of its own. A meeting records the system audio beside the microphone
// when a system-audio recorder is given, reports itself available and `systemAudioAllowed`
// answers true. Built once by the runtime's composition (RuntimePorts::standard()).
class RecordAudioCapture final : public AudioCapture {
 public:
  using BackendFactory = std::function<std::unique_ptr<RecorderBackend>()>;

  RecordAudioCapture(BackendFactory backends, Clock& clock, SystemAudioRecorder* systemAudio,
                     std::function<bool()> systemAudioAllowed, QString systemAudioFolder);
  ~RecordAudioCapture() override;

  bool isActive() const override;
  QCoro::Task<std::shared_ptr<AudioCaptureSession>> start(AudioFileFormat format,
                                                          RecordingMode mode, QString path,
                                                          bool streamPcm) override;

 private:
  BackendFactory backends_;
  Clock& clock_;
  SystemAudioRecorder* systemAudio_;
  std::function<bool()> systemAudioAllowed_;
  QString systemAudioFolder_;
  QPointer<RecordCaptureSession> current_;
  bool starting_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace orvane
