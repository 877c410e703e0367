/*
 * Lists the supported locales and forwards loading to the shared look-up function.
 */
#include "ui/kit/l10n/app_localizations_delegate.h"

namespace orvane {

QList<AppLocale> AppLocalizationsDelegate::supportedLocales() {
  return {
      AppLocale{QStringLiteral("en"), {}, {}},
      AppLocale{QStringLiteral("zh"), {}, {}},
      AppLocale{QStringLiteral("zh"), QStringLiteral("Hans"), {}},
  };
}

// Must accept the same languages as lookupAppLocalizations, since load() throws for those it does
// not know; "zh" passes with any script.
bool AppLocalizationsDelegate::isSupported(const AppLocale& locale) {
  const QString language = locale.canonicalLanguageCode();
  return language == u"en" || language == u"zh";
}

std::shared_ptr<const AppLocalizations> AppLocalizationsDelegate::load(const AppLocale& locale) {
  return lookupAppLocalizations(locale);
}

}  // namespace orvane
