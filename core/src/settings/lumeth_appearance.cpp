/*
 * Maps the colour scheme to and from its stored text; reading falls back to dark without writing,
 * and only selfHeal() replaces a bad stored text.
 */
#include "core/src/settings/lumeth_appearance.h"

#include "core/src/ports/settings_store.h"
#include "core/src/settings/settings_key_registry.h"

namespace orvane {

namespace {

const QString kLight = QStringLiteral("light");
const QString kDark = QStringLiteral("dark");

}  // namespace

LumethColorScheme LumethAppearance::current(const SettingsStore& store) {
  return colorSchemeFor(store.getString(settings_registry::appearance.name));
}

LumethColorScheme LumethAppearance::colorSchemeFor(const std::optional<QString>& text) {
  // An absent optional never equals a QString, so a missing value takes the dark branch, as does
  // "Light" with a capital.
  return text == kLight ? LumethColorScheme::light : LumethColorScheme::dark;
}

void LumethAppearance::select(SettingsStore& store, LumethColorScheme scheme) {
  store.setString(settings_registry::appearance.name,
                  scheme == LumethColorScheme::light ? kLight : kDark);
}

bool LumethAppearance::selfHeal(SettingsStore& store) {
  const std::optional<QString> stored = store.getString(settings_registry::appearance.name);
  // A valid text returns before setString(), which avoids a needless write.
  if (stored == kLight || stored == kDark)
    return false;
  store.setString(settings_registry::appearance.name, kDark);
  return true;
}

}  // namespace orvane
