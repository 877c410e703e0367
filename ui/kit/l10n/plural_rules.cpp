/*
 * Picks the plural category from the language part of a locale name and the number.
 */
#include "ui/kit/l10n/plural_rules.h"

namespace orvane {

PluralCategory pluralCategory(QStringView canonicalLocale, qint64 number) {
  // Without an underscore indexOf gives -1, and left(-1) returns the whole view, so "en" stays
  // "en".
  const QStringView language = canonicalLocale.left(canonicalLocale.indexOf(u'_'));
  if (language == u"en" && number == 1)
    return PluralCategory::one;
  return PluralCategory::other;
}

}  // namespace orvane
