#pragma once

#include <QByteArray>

#include "core/src/settings/settings_value.h"

namespace orvane {

// The members that a damaged "settings.json" (cut off, or overwritten from some point on) still
// holds whole before the damage. The file is written one member per line, each line but the
// last ending in a comma, and a text never holds a raw line break: the longest run of whole
// lines that reads as an object once closed is what was written before the damage. Empty when
// no such run reads (another writer's form, damage in the first member).
SettingsMap settingsMembersBeforeDamage(const QByteArray& utf8);

}  // namespace orvane
