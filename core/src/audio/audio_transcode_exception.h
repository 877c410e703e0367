/*
 * Gives failed transcodes a typed cause that callers can branch on, with a text name for each.
 */
#pragma once

#include <array>
#include <string_view>

#include "core/src/ports/failure_kind_exception.h"
#include "core/src/util/wire_enum.h"

namespace orvane {

enum class AudioTranscodeErrorKind {
  // Also covers a FLAC source that is not 16 kHz mono, and a target path equal to the source.
  conversionFailed,
  // Raised both when nothing can read the source and when the written file is not 16 kHz mono.
  unsupportedTargetFormat,
  cannotReadSource,
  // Includes a written file whose header cannot be parsed.
  emptyOutput
};

template <>
struct WireNames<AudioTranscodeErrorKind> {
  static constexpr std::string_view type = "AudioTranscodeErrorKind";
  static constexpr auto table = std::to_array<WireName<AudioTranscodeErrorKind>>({
      {AudioTranscodeErrorKind::conversionFailed, "conversionFailed"},
      {AudioTranscodeErrorKind::unsupportedTargetFormat, "unsupportedTargetFormat"},
      {AudioTranscodeErrorKind::cannotReadSource, "cannotReadSource"},
      {AudioTranscodeErrorKind::emptyOutput, "emptyOutput"},
  });
};

// A recording that could not be made into 16 kHz mono FLAC; text form
// "AudioTranscodeException(AudioTranscodeErrorKind.<kind>): <message>".
class AudioTranscodeException
    : public FailureKindException<AudioTranscodeException, AudioTranscodeErrorKind> {
 public:
  static constexpr const char* kTypeName = "AudioTranscodeException";
  using FailureKindException::FailureKindException;
};

}  // namespace orvane
