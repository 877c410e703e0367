#pragma once

#include <optional>

#include "core/src/settings/settings_value.h"

namespace orvane {

// Typed reads of a stored value, shared by the stores: nothing for an absent key or a value
// of another type; any number reads as a double.
std::optional<bool> settingsBoolAt(const SettingsMap& values, const QString& key);
std::optional<QString> settingsStringAt(const SettingsMap& values, const QString& key);
std::optional<double> settingsDoubleAt(const SettingsMap& values, const QString& key);

}  // namespace orvane
