#pragma once

#include <QString>
#include <array>
#include <optional>

#include "core/src/util/wire_enum.h"

namespace orvane {

class SettingsStore;

// Which recogniser dictation uses: the cloud (`server`), the on-device engine
// (`localZEPHNative`), or the retired local recognition service (`localZEPHPython`), which is
// only read from old settings and then means the on-device engine. The wire names are the
// stored values of "lumeth.voiceInput.asr.provider.v1".
enum class VoiceInputASRProvider { localZEPHPython, localZEPHNative, server };

template <>
struct WireNames<VoiceInputASRProvider> {
  static constexpr std::string_view type = "VoiceInputASRProvider";
  static constexpr auto table = std::to_array<WireName<VoiceInputASRProvider>>({
      {VoiceInputASRProvider::localZEPHPython, "localZEPHPython"},
      {VoiceInputASRProvider::localZEPHNative, "localZEPHNative"},
      {VoiceInputASRProvider::server, "server"},
  });
};

// Exact stored value; the legacy "localZEPH" is `localZEPHPython`; anything else nothing.
std::optional<VoiceInputASRProvider> asrProviderFromRawValue(const std::optional<QString>& raw);

// The provider in effect: `server` when missing or unknown, the on-device engine for both local
// values; so always `server` or `localZEPHNative`.
VoiceInputASRProvider currentAsrProvider(const SettingsStore& store);

// The cloud streams only when it says so; the on-device engine always streams.
bool supportsStreamingRecognition(VoiceInputASRProvider provider, bool cloudStreamingAvailable);

}  // namespace orvane
