#pragma once

#include <array>
#include <string_view>

#include "core/src/util/wire_enum.h"

namespace orvane {

// How a meeting's recording phase ended.
enum class MeetingStopOutcome {
  // The recording is kept and handed on.
  recorded,
  // Shorter than the meeting minimum: file deleted, notice shown.
  discardedTooShort,
  // The file holds no frames and empty uploads are not allowed: file deleted, notice shown.
  emptyRecording,
  // No recording interval reached 400 ms: file deleted, failure shown.
  noUsableAudio,
  // Nothing was recording, or stopping the capture failed (a file it left may still be kept).
  failed,
};

template <>
struct WireNames<MeetingStopOutcome> {
  static constexpr std::string_view type = "MeetingStopOutcome";
  static constexpr auto table = std::to_array<WireName<MeetingStopOutcome>>({
      {MeetingStopOutcome::recorded, "recorded"},
      {MeetingStopOutcome::discardedTooShort, "discardedTooShort"},
      {MeetingStopOutcome::emptyRecording, "emptyRecording"},
      {MeetingStopOutcome::noUsableAudio, "noUsableAudio"},
      {MeetingStopOutcome::failed, "failed"},
  });
};

}  // namespace orvane
