#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

#include "core/src/ports/system_audio_recording.h"

namespace orvane {

// Records the computer's own audio output into a WAV file, beside the microphone of a
// meeting. Failures are SystemAudioException, except cancel(), which never fails.
class SystemAudioRecorder {
 public:
  virtual ~SystemAudioRecorder() = default;

  virtual bool isAvailable() const = 0;
  virtual QCoro::Task<void> start(QString path) = 0;
  virtual QCoro::Task<void> pause() = 0;
  virtual QCoro::Task<void> resume() = 0;
  // The recording, or nothing when none was made.
  virtual QCoro::Task<std::optional<SystemAudioRecording>> stop() = 0;
  // Stops and discards; a failure is logged and ignored.
  virtual QCoro::Task<void> cancel() = 0;
};

}  // namespace orvane
