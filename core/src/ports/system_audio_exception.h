#pragma once

#include <QString>

#include "core/src/ports/failure_kind_exception.h"
#include "core/src/ports/port_enums.h"

namespace orvane {

// Capturing the computer's own audio output failed.
class SystemAudioException : public FailureKindException<SystemAudioException, SystemAudioFailure> {
 public:
  static constexpr const char* kTypeName = "SystemAudioException";
  using FailureKindException::FailureKindException;

  // The failure for a channel error code: "not_supported", "audio_capture_failed" and
  // "io_failed" have their own kinds, any other code is `unknown`.
  static SystemAudioFailure failureForChannelCode(const QString& code) {
    if (code == u"not_supported")
      return SystemAudioFailure::unsupported;
    if (code == u"audio_capture_failed")
      return SystemAudioFailure::captureFailed;
    if (code == u"io_failed")
      return SystemAudioFailure::ioFailed;
    return SystemAudioFailure::unknown;
  }
};

}  // namespace orvane
