#pragma once

#include <QString>
#include <array>
#include <optional>

#include "core/src/util/wire_enum.h"

namespace orvane {

class SettingsStore;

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

// The level whose stored value is exactly `raw`; nothing for none or any other text.
std::optional<VoiceInputPolishLevel> polishLevelFromRawValue(const std::optional<QString>& raw);

// The stored level, or for none or an unknown text `medium` once onboarding is completed and
// `high` before (new users start with the strongest polish).
VoiceInputPolishLevel resolvingStoredPolishLevel(const std::optional<QString>& raw,
                                                 bool onboardingCompleted);

// Reads the stored level, resolves it as above, writes the resolved value back (always, so an
// unknown text is replaced) and returns it.
VoiceInputPolishLevel resolveStoredPolishLevel(SettingsStore& store, bool onboardingCompleted);

}  // namespace orvane
