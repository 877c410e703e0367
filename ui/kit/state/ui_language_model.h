#pragma once

#include <QObject>
#include <optional>

#include "core/src/settings/lumeth_ui_language.h"
#include "ui/kit/l10n/app_l10n.h"
#include "ui/kit/l10n/app_locale.h"

namespace orvane {

class SettingsStore;
class UILanguagePreference;

// The interface language: the stored choice of "lumeth.ui.language", followed from any writer,
// its locale in the system's region, and its texts. The locale is also the default of date and
// number formatting. While no language is chosen (the bilingual language page shows), the
// menu bar and the tray speak the system's language: Chinese for a Chinese locale, English for
// any other.
// The language before a choice is stored: Chinese for a Chinese system locale, else English.
LumethUILanguage languageBeforeChoice(const AppLocale& systemLocale);

class UiLanguageModel : public QObject {
  Q_OBJECT

 public:
  // `systemLocale` gives the region (the system's own by default).
  UiLanguageModel(UILanguagePreference& preference, SettingsStore& settings,
                  AppLocale systemLocale = AppLocale::fromQLocale(QLocale::system()),
                  QObject* parent = nullptr);

  LumethUILanguage language() const { return language_; }
  std::optional<LumethUILanguage> storedChoice() const;
  AppLocale locale() const;
  // The texts of the current language; take them anew after a change.
  AppL10n l10n() const { return AppL10n::forLanguage(language_); }

  // Stores the language; false, writing nothing, when it is already the stored choice.
  bool select(LumethUILanguage language);

 signals:
  void changed(orvane::LumethUILanguage language);

 private:
  void adopt(LumethUILanguage language);

  UILanguagePreference& preference_;
  SettingsStore& settings_;
  QString region_;
  LumethUILanguage beforeChoice_;
  LumethUILanguage language_;
};

}  // namespace orvane
