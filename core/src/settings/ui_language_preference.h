#pragma once

#include <optional>

#include "core/src/settings/lumeth_ui_language.h"

namespace orvane {

class SettingsStore;

// The user-interface language: the stored choice of "lumeth.ui.language" (absent while the
// user never chose; the language page then shows) and the language the interface uses for
// this run, fixed when the preference is made: the choice, else Simplified Chinese.
class UILanguagePreference {
 public:
  static constexpr LumethUILanguage kDefaultLanguage = LumethUILanguage::zhHans;

  explicit UILanguagePreference(SettingsStore& store);

  // The stored language; none when absent or not a known wire code.
  static std::optional<LumethUILanguage> selectedIn(const SettingsStore& store);
  // Run once at start, before the preference is made: keeps a valid choice; otherwise removes
  // the key and, for a user who completed onboarding before languages could be chosen, stores
  // Simplified Chinese.
  static std::optional<LumethUILanguage> prepare(SettingsStore& store);

  std::optional<LumethUILanguage> storedChoice() const { return stored_; }
  LumethUILanguage activeLanguage() const { return active_; }

  // Stores the language; false (and nothing written) when it is already the stored choice.
  bool select(LumethUILanguage language);

 private:
  SettingsStore& store_;
  std::optional<LumethUILanguage> stored_;
  LumethUILanguage active_;
};

}  // namespace orvane
