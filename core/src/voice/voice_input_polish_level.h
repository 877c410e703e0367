#pragma once

#include <array>

#include "core/src/util/wire_enum.h"

namespace orvane {

// How strongly dictated text is polished; the wire names are the stored values of
// "lumeth.voice-input.polish-level.v1".
enum class VoiceInputPolishLevel { off, medium, high };

template <>
struct WireNames<VoiceInputPolishLevel> {
  static constexpr std::string_view type = "VoiceInputPolishLevel";
  static constexpr auto table = std::to_array<WireName<VoiceInputPolishLevel>>({
      {VoiceInputPolishLevel::off, "off"},
      {VoiceInputPolishLevel::medium, "medium"},
      {VoiceInputPolishLevel::high, "high"},
  });
};

}  // namespace orvane
