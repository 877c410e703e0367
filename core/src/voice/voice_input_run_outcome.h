#pragma once

#include <string_view>

#include "core/src/util/wire_enum.h"

namespace orvane {

// How a dictation run ended. `savedNotDelivered`: cancelled while its record was being saved;
// the record stays, the text was not pasted.
enum class VoiceInputRunOutcome {
  delivered,
  savedNotDelivered,
  cancelled,
  tooShort,
  emptyRecording,
  noSpeech,
  failed
};

template <>
struct WireNames<VoiceInputRunOutcome> {
  static constexpr std::string_view type = "VoiceInputRunOutcome";
  static constexpr auto table = std::to_array<WireName<VoiceInputRunOutcome>>({
      {VoiceInputRunOutcome::delivered, "delivered"},
      {VoiceInputRunOutcome::savedNotDelivered, "savedNotDelivered"},
      {VoiceInputRunOutcome::cancelled, "cancelled"},
      {VoiceInputRunOutcome::tooShort, "tooShort"},
      {VoiceInputRunOutcome::emptyRecording, "emptyRecording"},
      {VoiceInputRunOutcome::noSpeech, "noSpeech"},
      {VoiceInputRunOutcome::failed, "failed"},
  });
};

}  // namespace orvane
