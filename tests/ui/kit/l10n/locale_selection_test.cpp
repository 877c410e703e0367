// Locale rules: the application locale of a language choice, canonical codes, the formatting
// tag and which localizations a locale gets.
#include "ui/kit/l10n/locale_selection.h"
#include "ui/kit/l10n/app_localizations_delegate.h"
#include "ui/kit/l10n/unsupported_locale_exception.h"

#include "tests/ui/kit/l10n/qstring_printer.h"

#include <gtest/gtest.h>
#include <QLocale>
#include <typeinfo>

namespace orvane {
namespace {

// Checks how a language choice or a system locale becomes an application locale, a formatting tag,
// a region and a set of localizations. Region and formatting tag replace outdated codes with
// current ones, while the choice of localizations takes the codes as given. One test changes Qt's
// process-wide default locale and restores it before it ends, so the others do not depend on its
// order.
AppLocale locale(const char* language, const char* script = "", const char* region = "") {
  return AppLocale{QString::fromLatin1(language), QString::fromLatin1(script),
                   QString::fromLatin1(region)};
}

TEST(LocaleSelectionTest, LocaleForAChoice) {
  EXPECT_EQ(localeFor(LumethUILanguage::en, "US"), locale("en", "", "US"));
  EXPECT_EQ(localeFor(LumethUILanguage::zhHans), locale("zh", "Hans", "CN"));
  // An empty region is treated like an omitted one, and both fall back to CN.
  EXPECT_EQ(localeFor(LumethUILanguage::en, ""), locale("en", "", "CN"));
  EXPECT_EQ(localeFor(LumethUILanguage::zhHans, "SG").toLanguageTag(), "zh-Hans-SG");
}

TEST(LocaleSelectionTest, RegionAndFormattingTag) {
  // Outdated codes are replaced in both parts: iw becomes he, and mo with ZR becomes ro_CD. A
  // missing region becomes CN, so plain "en" gives en_CN. In the tag a hyphen precedes the script
  // and an underscore the region, unlike toLanguageTag, which uses hyphens throughout.
  const struct {
    AppLocale locale;
    const char* region;
    const char* tag;
  } cases[] = {
      {locale("zh", "Hans", "CN"), "CN", "zh-Hans_CN"},
      {locale("en", "", "US"), "US", "en_US"},
      {locale("en"), "CN", "en_CN"},
      {locale("de", "", "DD"), "DE", "de_DE"},
      {locale("iw", "", "IL"), "IL", "he_IL"},
      {locale("in", "", "ID"), "ID", "id_ID"},
      {locale("mo", "", "ZR"), "CD", "ro_CD"},
      {locale("my", "", "BU"), "MM", "my_MM"},
      {locale("zh", "Hant", "TW"), "TW", "zh-Hant_TW"},
  };
  for (const auto& c : cases) {
    const std::string name = c.locale.toLanguageTag().toStdString();
    EXPECT_EQ(regionFromSystemLocale(c.locale), c.region) << name;
    EXPECT_EQ(formattingLocaleTag(c.locale), c.tag) << name;
  }
}

TEST(LocaleSelectionTest, LocalizationsOfALocale) {
  // Only language and script decide the result. Any Chinese locale without the exact script falls
  // back to the general "zh", Traditional included, and still counts as Chinese.
  const struct {
    AppLocale locale;
    const char* canonical;
    bool chinese;
  } cases[] = {
      {locale("en", "", "US"), "en", false},
      {locale("en"), "en", false},
      {locale("zh", "Hans", "CN"), "zh_Hans", true},
      {locale("zh", "Hans", "US"), "zh_Hans", true},  // the region plays no part
      {locale("zh", "Hant", "TW"), "zh", true},
      {locale("zh", "", "CN"), "zh", true},
      {locale("zh", "hans", "CN"), "zh", true},  // the script must be exactly "Hans"
  };
  for (const auto& c : cases) {
    const auto localizations = lookupAppLocalizations(c.locale);
    EXPECT_EQ(localizations->canonicalLocale(), c.canonical)
        << c.locale.toLanguageTag().toStdString();
    EXPECT_EQ(isChinese(*localizations), c.chinese);
  }
  // Applied to a dereferenced polymorphic object, typeid reports its dynamic type, so this tells
  // the Simplified class from the general Chinese one.
  EXPECT_EQ(typeid(*lookupAppLocalizations(locale("zh", "Hans"))), typeid(AppLocalizationsZhHans));
  EXPECT_EQ(typeid(*lookupAppLocalizations(locale("zh", "Hant", "TW"))),
            typeid(AppLocalizationsZh));
  EXPECT_THROW(lookupAppLocalizations(locale("fr", "", "FR")), UnsupportedLocaleException);
  // The outdated code for Hebrew is rejected just as French is; there is no fallback to English.
  EXPECT_THROW(lookupAppLocalizations(locale("iw", "", "IL")), UnsupportedLocaleException);
}

TEST(LocaleSelectionTest, DelegateSupportsEnglishAndChineseOnly) {
  // Support depends on the language alone, so a region such as GB or the script Hant does not
  // matter, and an empty language is refused.
  EXPECT_TRUE(AppLocalizationsDelegate::isSupported(locale("en", "", "GB")));
  EXPECT_TRUE(AppLocalizationsDelegate::isSupported(locale("zh", "Hant", "HK")));
  EXPECT_FALSE(AppLocalizationsDelegate::isSupported(locale("fr")));
  EXPECT_FALSE(AppLocalizationsDelegate::isSupported(locale("")));
  // Every locale the delegate advertises must also load, which keeps its list and its loader in
  // step.
  for (const AppLocale& supported : AppLocalizationsDelegate::supportedLocales())
    EXPECT_NO_THROW(AppLocalizationsDelegate::load(supported));
}

TEST(LocaleSelectionTest, FormattingLocaleBecomesTheDefault) {
  // A default-constructed QLocale takes on the current default, so this saves it for the restore
  // at the end.
  const QLocale previous;
  applyFormattingLocale(localeFor(LumethUILanguage::zhHans));
  // Each QLocale() is constructed after the change and so reads the new default.
  EXPECT_EQ(QLocale().language(), QLocale::Chinese);
  EXPECT_EQ(QLocale().script(), QLocale::SimplifiedHanScript);
  EXPECT_EQ(QLocale().territory(), QLocale::China);
  applyFormattingLocale(localeFor(LumethUILanguage::en, "US"));
  EXPECT_EQ(QLocale().language(), QLocale::English);
  EXPECT_EQ(QLocale().territory(), QLocale::UnitedStates);
  // A format that names its own locale is unaffected.
  EXPECT_EQ(QLocale(QLocale::German, QLocale::Germany).toString(1.5), "1,5");
  // The default is shared by the whole process, so later tests would format in US English without
  // this. The checks above are non-fatal, so a failed one still lets the restore run.
  QLocale::setDefault(previous);
}

TEST(LocaleSelectionTest, SystemLocaleCodes) {
  EXPECT_EQ(
      regionFromSystemLocale(AppLocale::fromQLocale(QLocale(QLocale::German, QLocale::Germany))),
      "DE");
  // The C locale names no real country, so the region falls back to CN.
  EXPECT_EQ(regionFromSystemLocale(AppLocale::fromQLocale(QLocale::c())), "CN");
}

TEST(LocaleSelectionTest, InterfaceLanguageNames) {
  EXPECT_EQ(parseLumethUILanguage("zh-Hans"), LumethUILanguage::zhHans);
  EXPECT_EQ(parseLumethUILanguage("en"), LumethUILanguage::en);
  // Parsing wants the exact name: neither the bare language "zh" nor the upper-case "EN" is
  // accepted, and both give no value instead of a default.
  EXPECT_EQ(parseLumethUILanguage("zh"), std::nullopt);
  EXPECT_EQ(parseLumethUILanguage("EN"), std::nullopt);
  // The names are the same strings the parser accepts, so a language written out by name can be
  // read back.
  EXPECT_EQ(lumethUILanguageName(LumethUILanguage::zhHans), "zh-Hans");
  EXPECT_EQ(lumethUILanguageName(LumethUILanguage::en), "en");
}

}  // namespace
}  // namespace orvane
