#pragma once

#include "core/src/settings/lumeth_ui_language.h"
#include "ui/kit/l10n/app_locale.h"

#include <QString>

namespace orvane {

// The region used wherever a locale has none.
inline constexpr char16_t kDefaultRegion[] = u"CN";

// The application locale of an interface-language choice: "en" or "zh" with the script
// "Hans", in the given region, "CN" when it is empty.
AppLocale localeFor(LumethUILanguage language, const QString& region = {});

// The canonical region of the system's locale; "CN" when it has none.
QString regionFromSystemLocale(const AppLocale& locale);

// Canonical language, "-" and the script when there is one, "_" and the canonical region
// (or "CN"): "zh-Hans_CN", "en_US", "he_IL".
QString formattingLocaleTag(const AppLocale& locale);

// Makes formattingLocaleTag(locale) the process-wide default of date and number formatting
// (QLocale::setDefault); formats that name their own locale are unaffected.
void applyFormattingLocale(const AppLocale& locale);

}  // namespace orvane
