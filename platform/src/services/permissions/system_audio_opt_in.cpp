/*
 * Keeps the system-audio answer as one boolean preference and reads it back as three states,
 * absence being the third.
 */
#include "platform/src/services/permissions/system_audio_opt_in.h"

namespace orvane::platform {

SystemAudioOptIn readSystemAudioOptIn(const NativePreferences& preferences) {
  const auto stored = preferences.value(kSystemAudioOptInKey);
  // A stored value of another type counts as no answer, so it never passes for consent.
  if (!stored || !stored->isBool())
    return SystemAudioOptIn::undecided;
  return stored->toBool() ? SystemAudioOptIn::given : SystemAudioOptIn::refused;
}

void storeSystemAudioOptIn(NativePreferences& preferences, bool given) {
  preferences.setValue(kSystemAudioOptInKey, engine::EncodableValue(given));
}

}  // namespace orvane::platform
