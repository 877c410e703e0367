/*
 * Names the value types and looks up registry entries by exact key name.
 */
#include "core/src/settings/settings_key_registry.h"

namespace orvane {

QString settingsValueTypeName(SettingsValueType type) {
  switch (type) {
    case SettingsValueType::boolValue:
      return QStringLiteral("bool");
    case SettingsValueType::stringValue:
      return QStringLiteral("string");
    case SettingsValueType::doubleValue:
      return QStringLiteral("double");
  }
  return {};
}

std::optional<SettingsKeyInfo> settings_registry::find(const QString& name) {
  // Scans the array, not the constants, so a key left out of `all` is not found.
  for (const SettingsKeyInfo& info : all) {
    if (info.name == name)
      return info;
  }
  return std::nullopt;
}

}  // namespace orvane
