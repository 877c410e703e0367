#pragma once

#include <QString>

#include "core/src/ports/failure_kind_exception.h"
#include "core/src/ports/port_enums.h"

namespace orvane {

// Native FLAC transcoding failed.
class NativeTranscodeException
    : public FailureKindException<NativeTranscodeException, NativeTranscodeFailure> {
 public:
  static constexpr const char* kTypeName = "NativeTranscodeException";
  using FailureKindException::FailureKindException;

  // The failure for a channel error code: "not_supported", "invalid_argument" and "io_failed"
  // have their own kinds, any other code is `unavailable`.
  static NativeTranscodeFailure failureForChannelCode(const QString& code) {
    if (code == u"not_supported")
      return NativeTranscodeFailure::notSupported;
    if (code == u"invalid_argument")
      return NativeTranscodeFailure::invalidArgument;
    if (code == u"io_failed")
      return NativeTranscodeFailure::ioFailed;
    return NativeTranscodeFailure::unavailable;
  }
};

}  // namespace orvane
