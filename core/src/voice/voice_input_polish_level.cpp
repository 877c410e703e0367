/*
 * Resolves the stored polish level, with a default that depends on onboarding. Parsing and
 * choosing touch no store; resolveStoredPolishLevel wraps them in a read and a write.
 */
#include "core/src/voice/voice_input_polish_level.h"

#include "core/src/ports/settings_store.h"
#include "core/src/settings/settings_key_registry.h"

namespace orvane {

std::optional<VoiceInputPolishLevel> polishLevelFromRawValue(const std::optional<QString>& raw) {
  if (!raw)
    return std::nullopt;
  return fromWireName<VoiceInputPolishLevel>(*raw);
}

VoiceInputPolishLevel resolvingStoredPolishLevel(const std::optional<QString>& raw,
                                                 bool onboardingCompleted) {
  if (const auto level = polishLevelFromRawValue(raw))
    return *level;
  return onboardingCompleted ? VoiceInputPolishLevel::medium : VoiceInputPolishLevel::high;
}

VoiceInputPolishLevel resolveStoredPolishLevel(SettingsStore& store, bool onboardingCompleted) {
  const QString key = settings_registry::voiceInputPolishLevel.name;
  const VoiceInputPolishLevel level =
      resolvingStoredPolishLevel(store.getString(key), onboardingCompleted);
  // Pins the default: a first call before onboarding stores "high", so a later call with
  // onboarding completed still gets `high`, not `medium`.
  store.setString(key, toWireName(level));
  return level;
}

}  // namespace orvane
