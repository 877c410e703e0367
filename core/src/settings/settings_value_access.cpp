/*
 * Looks up a key in a settings map and returns the value only if the variant holds the requested
 * type.
 */
#include "core/src/settings/settings_value_access.h"

namespace orvane {

namespace {

template <typename T>
std::optional<T> valueAt(const SettingsMap& values, const QString& key) {
  const auto found = values.find(key);
  if (found == values.end())
    return std::nullopt;
  if (const T* value = std::get_if<T>(&found->second))
    return *value;
  return std::nullopt;
}

}  // namespace

std::optional<bool> settingsBoolAt(const SettingsMap& values, const QString& key) {
  return valueAt<bool>(values, key);
}

std::optional<QString> settingsStringAt(const SettingsMap& values, const QString& key) {
  return valueAt<QString>(values, key);
}

std::optional<double> settingsDoubleAt(const SettingsMap& values, const QString& key) {
  // Integers are tried first because the variant keeps them apart: a stored 3 gives 3.0.
  // Magnitudes above 2^53 may be rounded.
  if (const auto integer = valueAt<qint64>(values, key))
    return double(*integer);
  return valueAt<double>(values, key);
}

}  // namespace orvane
