/*
 * Builds the locale for a language choice and the tag that sets Qt's default formatting locale,
 * filling in the default region wherever one is missing.
 */
#include "ui/kit/l10n/locale_selection.h"

#include <QLocale>

namespace orvane {
namespace {

QString regionOrDefault(const QString& region) {
  return region.isEmpty() ? QString::fromUtf16(kDefaultRegion) : region;
}

}  // namespace

AppLocale localeFor(LumethUILanguage language, const QString& region) {
  switch (language) {
    case LumethUILanguage::en:
      return AppLocale{QStringLiteral("en"), {}, regionOrDefault(region)};
    // Leaves the switch for the shared return below, which also gives a value outside the
    // enumeration Simplified Chinese.
    case LumethUILanguage::zhHans:
      break;
  }
  return AppLocale{QStringLiteral("zh"), QStringLiteral("Hans"), regionOrDefault(region)};
}

QString regionFromSystemLocale(const AppLocale& locale) {
  return regionOrDefault(locale.canonicalRegionCode());
}

QString formattingLocaleTag(const AppLocale& locale) {
  QString tag = locale.canonicalLanguageCode();
  if (!locale.scriptCode.isEmpty())
    tag += u'-' + locale.scriptCode;
  // The region is joined by an underscore here, unlike in toLanguageTag, and is always present:
  // "iw" without a region gives "he_CN".
  tag += u'_' + regionOrDefault(locale.canonicalRegionCode());
  return tag;
}

void applyFormattingLocale(const AppLocale& locale) {
  QLocale::setDefault(QLocale(formattingLocaleTag(locale)));
}

}  // namespace orvane
