#pragma once

#include "ui/kit/l10n/app_locale.h"
#include "ui/kit/l10n/app_localizations.h"

#include <QList>
#include <memory>

namespace orvane {

// What the application shell registers for its view tree: which locales the application has
// texts for, and the localizations of each.
class AppLocalizationsDelegate {
 public:
  // "en", "zh" and "zh" with the script "Hans".
  static QList<AppLocale> supportedLocales();
  // True exactly when the canonical language is "en" or "zh".
  static bool isSupported(const AppLocale& locale);
  // lookupAppLocalizations(locale).
  static std::shared_ptr<const AppLocalizations> load(const AppLocale& locale);
};

}  // namespace orvane
