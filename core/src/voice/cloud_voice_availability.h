#pragma once

#include <array>

#include "core/src/util/wire_enum.h"

namespace orvane {

// What the cloud offers for dictation: nothing known yet, no recognition, recognition of the
// whole file after the stop, or streaming recognition while speaking.
enum class CloudVoiceAvailability { unknown, unavailable, batch, streaming };

template <>
struct WireNames<CloudVoiceAvailability> {
  static constexpr std::string_view type = "CloudVoiceAvailability";
  static constexpr auto table = std::to_array<WireName<CloudVoiceAvailability>>({
      {CloudVoiceAvailability::unknown, "unknown"},
      {CloudVoiceAvailability::unavailable, "unavailable"},
      {CloudVoiceAvailability::batch, "batch"},
      {CloudVoiceAvailability::streaming, "streaming"},
  });
};

}  // namespace orvane
