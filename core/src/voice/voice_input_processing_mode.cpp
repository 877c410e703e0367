/*
 * Decides whether a dictation polishes while the user speaks. currentProcessingMode reads the
 * stored wish, and resolveProcessingMode grants it only if canUseLivePolish agrees, so a stored
 * `livePolish` is a request and not yet the mode in effect.
 */
#include "core/src/voice/voice_input_processing_mode.h"

#include "core/src/ports/settings_store.h"
#include "core/src/settings/settings_key_registry.h"

namespace orvane {

std::optional<VoiceInputProcessingMode> processingModeFromRawValue(
    const std::optional<QString>& raw) {
  if (!raw)
    return std::nullopt;
  return fromWireName<VoiceInputProcessingMode>(*raw);
}

VoiceInputProcessingMode currentProcessingMode(const SettingsStore& store) {
  return processingModeFromRawValue(
             store.getString(settings_registry::voiceInputProcessingMode.name))
      .value_or(VoiceInputProcessingMode::livePolish);
}

bool canUseLivePolish(bool cloudStreamingAvailable, VoiceInputPolishLevel level,
                      VoiceInputASRProvider provider, bool isTerminalScene) {
  // For example, `server` without cloud streaming gives false at any level, while the on-device
  // engine ignores that flag and fails only on a terminal scene or level `off`.
  return supportsStreamingRecognition(provider, cloudStreamingAvailable) && !isTerminalScene &&
         level != VoiceInputPolishLevel::off;
}

VoiceInputProcessingMode resolveProcessingMode(bool isTerminalScene, VoiceInputPolishLevel level,
                                               VoiceInputASRProvider provider,
                                               VoiceInputProcessingMode requested,
                                               bool cloudStreamingAvailable) {
  if (requested == VoiceInputProcessingMode::livePolish &&
      canUseLivePolish(cloudStreamingAvailable, level, provider, isTerminalScene))
    return VoiceInputProcessingMode::livePolish;
  // A requested `standard` is never raised, so resolving a result again with a stricter flag can
  // only lower it.
  return VoiceInputProcessingMode::standard;
}

}  // namespace orvane
