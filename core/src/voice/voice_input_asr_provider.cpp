/*
 * Turns the stored recogniser setting into the provider a dictation runs with. Parsing keeps the
 * retired local value distinct; currentAsrProvider folds it into the on-device engine, and
 * supportsStreamingRecognition judges whichever provider it is handed.
 */
#include "core/src/voice/voice_input_asr_provider.h"

#include "core/src/ports/settings_store.h"
#include "core/src/settings/settings_key_registry.h"

namespace orvane {

std::optional<VoiceInputASRProvider> asrProviderFromRawValue(const std::optional<QString>& raw) {
  if (!raw)
    return std::nullopt;
  // The legacy spelling is not in the wire table, so without this test it would count as unknown
  // and end up as `server`.
  if (*raw == QLatin1String("localZEPH"))
    return VoiceInputASRProvider::localZEPHPython;
  return fromWireName<VoiceInputASRProvider>(*raw);
}

VoiceInputASRProvider currentAsrProvider(const SettingsStore& store) {
  const auto stored =
      asrProviderFromRawValue(store.getString(settings_registry::voiceInputAsrProvider.name));
  if (!stored)
    return VoiceInputASRProvider::server;
  if (*stored == VoiceInputASRProvider::localZEPHPython)
    return VoiceInputASRProvider::localZEPHNative;
  return *stored;
}

bool supportsStreamingRecognition(VoiceInputASRProvider provider, bool cloudStreamingAvailable) {
  if (provider == VoiceInputASRProvider::server)
    return cloudStreamingAvailable;
  return true;
}

}  // namespace orvane
