/*
 * Keeps preferences in a hash and emits changed() after edits, so listeners get the same notice
 * for a local write and a simulated outside one. synchronize() has nothing to flush and just
 * counts its calls.
 */
#include "platform/src/os/fake/memory_native_preferences.h"

namespace orvane::platform {

std::optional<engine::EncodableValue> MemoryNativePreferences::value(const QString& key) const {
  const auto found = values_.constFind(key);
  if (found == values_.constEnd())
    return std::nullopt;
  return *found;
}

void MemoryNativePreferences::setValue(const QString& key, const engine::EncodableValue& value) {
  values_.insert(key, value);
  emit changed();
}

void MemoryNativePreferences::remove(const QString& key) {
  // Removing an absent key is silent, whereas setValue notifies even for an equal value.
  if (values_.remove(key) > 0)
    emit changed();
}

bool MemoryNativePreferences::synchronize() {
  ++synchronizeCount_;
  return true;
}

void MemoryNativePreferences::simulateOutsideEdit(const QString& key,
                                                  std::optional<engine::EncodableValue> value) {
  if (value) {
    values_.insert(key, *value);
  } else {
    values_.remove(key);
  }
  emit changed();
}

}  // namespace orvane::platform
