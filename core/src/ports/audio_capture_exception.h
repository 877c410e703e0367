#pragma once

#include "core/src/ports/failure_kind_exception.h"
#include "core/src/ports/port_enums.h"

namespace orvane {

// A microphone capture failed to start, pause, resume or stop.
class AudioCaptureException
    : public FailureKindException<AudioCaptureException, AudioCaptureFailure> {
 public:
  static constexpr const char* kTypeName = "AudioCaptureException";
  using FailureKindException::FailureKindException;

  // Starting while another capture is starting or running.
  static AudioCaptureException alreadyActive() {
    return {AudioCaptureFailure::alreadyActive,
            QStringLiteral("a capture session is already running")};
  }
  // Stopping a session a second time, or after it finished.
  static AudioCaptureException sessionFinished() {
    return {AudioCaptureFailure::unknown, QStringLiteral("capture session already finished")};
  }
};

}  // namespace orvane
