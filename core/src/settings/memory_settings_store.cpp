/*
 * Keeps settings in a map and answers typed reads through shared access helpers. The three typed
 * setters wrap their value in a SettingsValue and meet in set(), the one place that changes the
 * map and emits changed().
 */
#include "core/src/settings/memory_settings_store.h"

#include "core/src/settings/settings_value_access.h"

namespace orvane {

bool MemorySettingsStore::contains(const QString& key) const {
  return values_.contains(key);
}

std::optional<bool> MemorySettingsStore::getBool(const QString& key) const {
  return settingsBoolAt(values_, key);
}

std::optional<QString> MemorySettingsStore::getString(const QString& key) const {
  return settingsStringAt(values_, key);
}

std::optional<double> MemorySettingsStore::getDouble(const QString& key) const {
  return settingsDoubleAt(values_, key);
}

void MemorySettingsStore::setBool(const QString& key, std::optional<bool> value) {
  set(key, value ? std::optional<SettingsValue>(*value) : std::nullopt);
}

void MemorySettingsStore::setString(const QString& key, std::optional<QString> value) {
  set(key, value ? std::optional<SettingsValue>(std::move(*value)) : std::nullopt);
}

void MemorySettingsStore::setDouble(const QString& key, std::optional<double> value) {
  set(key, value ? std::optional<SettingsValue>(*value) : std::nullopt);
}

// No write is ever pending, so the co_return alone makes this a coroutine that completes without
// work.
QCoro::Task<void> MemorySettingsStore::flush() {
  co_return;
}

void MemorySettingsStore::set(const QString& key, std::optional<SettingsValue> value) {
  if (value)
    values_[key] = std::move(*value);
  else
    values_.erase(key);
  // Emitted after the map is updated, so a directly connected slot reads the new value; removing a
  // missing key is announced too.
  emit changed(key);
}

}  // namespace orvane
