#pragma once

#include "ui/kit/l10n/app_locale.h"

#include <QString>
#include <memory>

namespace orvane {

// The localizations of the active interface language. It holds no texts: the message
// builders ask only whether it is Chinese and read canonicalLocale for the plural rules.
class AppLocalizations {
 public:
  virtual ~AppLocalizations() = default;
  const QString& canonicalLocale() const { return canonicalLocale_; }

 protected:
  explicit AppLocalizations(QString canonicalLocale)
      : canonicalLocale_(std::move(canonicalLocale)) {}

 private:
  QString canonicalLocale_;
};

// Language "en".
class AppLocalizationsEn final : public AppLocalizations {
 public:
  AppLocalizationsEn() : AppLocalizations(QStringLiteral("en")) {}
};

// Language "zh" without the script "Hans". Builders give Chinese for every AppLocalizationsZh,
// its "Hans" specialisation included.
class AppLocalizationsZh : public AppLocalizations {
 public:
  AppLocalizationsZh() : AppLocalizations(QStringLiteral("zh")) {}

 protected:
  explicit AppLocalizationsZh(QString canonicalLocale)
      : AppLocalizations(std::move(canonicalLocale)) {}
};

// Language "zh" with the script "Hans".
class AppLocalizationsZhHans final : public AppLocalizationsZh {
 public:
  AppLocalizationsZhHans() : AppLocalizationsZh(QStringLiteral("zh_Hans")) {}
};

// Whether builders give the Chinese texts for these localizations.
bool isChinese(const AppLocalizations& localizations);

// New localizations for a locale, chosen by its canonical language and its script (the region
// plays no part). Throws UnsupportedLocaleException for a language other than "en" and "zh".
std::shared_ptr<const AppLocalizations> lookupAppLocalizations(const AppLocale& locale);

}  // namespace orvane
