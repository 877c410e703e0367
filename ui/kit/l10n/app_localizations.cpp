/*
 * Picks the localizations class for a locale and tells Chinese ones from the rest by their dynamic
 * type.
 */
#include "ui/kit/l10n/app_localizations.h"

#include "ui/kit/l10n/unsupported_locale_exception.h"

namespace orvane {

bool isChinese(const AppLocalizations& localizations) {
  return dynamic_cast<const AppLocalizationsZh*>(&localizations) != nullptr;
}

std::shared_ptr<const AppLocalizations> lookupAppLocalizations(const AppLocale& locale) {
  const QString language = locale.canonicalLanguageCode();
  // Must come before the plain "zh" test, which would also match. The script is compared exactly,
  // so "hans" gets the plain Chinese localizations.
  if (language == u"zh" && locale.scriptCode == u"Hans")
    return std::make_shared<const AppLocalizationsZhHans>();
  if (language == u"en")
    return std::make_shared<const AppLocalizationsEn>();
  if (language == u"zh")
    return std::make_shared<const AppLocalizationsZh>();
  throw UnsupportedLocaleException(locale.toLanguageTag());
}

}  // namespace orvane
