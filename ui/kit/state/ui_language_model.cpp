/*
 * Holds the current interface language and keeps it in step with the settings store. Startup,
 * store changes and select all fall back on the same stored choice, and changes pass through
 * adopt, which updates the formatting locale and announces them.
 */
#include "ui/kit/state/ui_language_model.h"

#include "core/src/ports/settings_store.h"
#include "core/src/settings/settings_key_registry.h"
#include "core/src/settings/ui_language_preference.h"
#include "ui/kit/l10n/locale_selection.h"

namespace orvane {

LumethUILanguage languageBeforeChoice(const AppLocale& systemLocale) {
  return systemLocale.canonicalLanguageCode() == u"zh" ? LumethUILanguage::zhHans
                                                       : LumethUILanguage::en;
}

UiLanguageModel::UiLanguageModel(UILanguagePreference& preference, SettingsStore& settings,
                                 AppLocale systemLocale, QObject* parent)
    : QObject(parent),
      preference_(preference),
      settings_(settings),
      region_(regionFromSystemLocale(systemLocale)),
      beforeChoice_(languageBeforeChoice(systemLocale)),
      language_(UILanguagePreference::selectedIn(settings).value_or(beforeChoice_)) {
  applyFormattingLocale(locale());
  // When the stored choice is removed, the language returns to the one derived from the system
  // locale at construction.
  connect(&settings_, &SettingsStore::changed, this, [this](const QString& key) {
    if (key == settings_registry::uiLanguage.name)
      adopt(UILanguagePreference::selectedIn(settings_).value_or(beforeChoice_));
  });
}

std::optional<LumethUILanguage> UiLanguageModel::storedChoice() const {
  return UILanguagePreference::selectedIn(settings_);
}

AppLocale UiLanguageModel::locale() const {
  return localeFor(language_, region_);
}

bool UiLanguageModel::select(LumethUILanguage language) {
  // Compared with the stored choice, not the current language: with nothing stored and English
  // showing, select(en) still writes the choice, though adopt then has nothing to announce.
  if (storedChoice() == language)
    return false;
  if (!preference_.select(language))
    return false;
  adopt(language);
  return true;
}

void UiLanguageModel::adopt(LumethUILanguage language) {
  if (language == language_)
    return;
  language_ = language;
  // Set before the signal, so that slots already format dates and numbers in the new locale.
  applyFormattingLocale(locale());
  emit changed(language_);
}

}  // namespace orvane
