/*
 * Loads, repairs and changes the stored language name. The constructor only reads the store, and
 * select updates the store and stored_ but leaves active_ alone.
 */
#include "core/src/settings/ui_language_preference.h"

#include "core/src/ports/settings_store.h"
#include "core/src/settings/settings_key_registry.h"

namespace orvane {

// active_ is computed from stored_, so stored_ must stay declared before it in the class.
UILanguagePreference::UILanguagePreference(SettingsStore& store)
    : store_(store), stored_(selectedIn(store)), active_(stored_.value_or(kDefaultLanguage)) {}

std::optional<LumethUILanguage> UILanguagePreference::selectedIn(const SettingsStore& store) {
  const std::optional<QString> text = store.getString(settings_registry::uiLanguage.name);
  if (!text)
    return std::nullopt;
  return parseLumethUILanguage(*text);
}

std::optional<LumethUILanguage> UILanguagePreference::prepare(SettingsStore& store) {
  if (const auto language = selectedIn(store))
    return language;
  store.setString(settings_registry::uiLanguage.name, std::nullopt);
  if (store.getBool(settings_registry::onboardingCompleted.name).value_or(false)) {
    store.setString(settings_registry::uiLanguage.name,
                    lumethUILanguageName(LumethUILanguage::zhHans));
    return LumethUILanguage::zhHans;
  }
  return std::nullopt;
}

bool UILanguagePreference::select(LumethUILanguage language) {
  // An empty stored_ equals no language, so a first choice of zhHans is still written although it
  // is already active.
  if (stored_ == language)
    return false;
  store_.setString(settings_registry::uiLanguage.name, lumethUILanguageName(language));
  stored_ = language;
  return true;
}

}  // namespace orvane
