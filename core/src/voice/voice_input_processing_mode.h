#pragma once

#include <QString>
#include <array>
#include <optional>

#include "core/src/util/wire_enum.h"
#include "core/src/voice/voice_input_asr_provider.h"
#include "core/src/voice/voice_input_polish_level.h"

namespace orvane {

class SettingsStore;

// Whether dictation polishes only after the stop (`standard`) or also polishes prefixes while
// the user speaks and shows them as a preview (`livePolish`). The wire names are the stored
// values of "lumeth.voice-input.processing-mode.v1".
enum class VoiceInputProcessingMode { standard, livePolish };

template <>
struct WireNames<VoiceInputProcessingMode> {
  static constexpr std::string_view type = "VoiceInputProcessingMode";
  static constexpr auto table = std::to_array<WireName<VoiceInputProcessingMode>>({
      {VoiceInputProcessingMode::standard, "standard"},
      {VoiceInputProcessingMode::livePolish, "livePolish"},
  });
};

// Exact stored value, else nothing.
std::optional<VoiceInputProcessingMode> processingModeFromRawValue(
    const std::optional<QString>& raw);

// The stored mode; `livePolish` when missing or unknown.
VoiceInputProcessingMode currentProcessingMode(const SettingsStore& store);

// Live polish needs streaming recognition (for the cloud: `cloudStreamingAvailable`), a scene
// other than the terminal one (commands are never rewritten while typed) and a level above off.
bool canUseLivePolish(bool cloudStreamingAvailable, VoiceInputPolishLevel level,
                      VoiceInputASRProvider provider, bool isTerminalScene = false);

// `livePolish` when it is requested and can be used, otherwise `standard`. The coordinator
// resolves with the default flag; the voice input session again with what its cloud can do.
VoiceInputProcessingMode resolveProcessingMode(bool isTerminalScene, VoiceInputPolishLevel level,
                                               VoiceInputASRProvider provider,
                                               VoiceInputProcessingMode requested,
                                               bool cloudStreamingAvailable = true);

}  // namespace orvane
