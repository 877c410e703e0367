#pragma once

#include <QCoroTask>
#include <QString>
#include <memory>

#include "core/src/ports/audio_capture_session.h"
#include "core/src/ports/port_enums.h"

namespace orvane {

// The microphone. Failures are AudioCaptureException.
class AudioCapture {
 public:
  virtual ~AudioCapture() = default;

  // A capture is starting or running.
  virtual bool isActive() const = 0;

  // Starts recording into `path` in `format`. Starting while a capture is active fails with
  // AudioCaptureException::alreadyActive(). PCM is streamed only when `streamPcm` is set and
  // the mode is `singleSpeaker`.
  virtual QCoro::Task<std::shared_ptr<AudioCaptureSession>> start(AudioFileFormat format,
                                                                  RecordingMode mode, QString path,
                                                                  bool streamPcm) = 0;
};

}  // namespace orvane
