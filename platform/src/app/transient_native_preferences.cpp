/*
 * Keeps preferences in a hash in memory; setValue emits changed() on each call, even when the same
 * value was already stored, while remove emits it only when the key was present.
 */
#include "platform/src/app/transient_native_preferences.h"

namespace orvane::platform {

std::optional<engine::EncodableValue> TransientNativePreferences::value(const QString& key) const {
  const auto found = values_.constFind(key);
  if (found == values_.constEnd())
    return std::nullopt;
  return *found;
}

void TransientNativePreferences::setValue(const QString& key, const engine::EncodableValue& value) {
  values_.insert(key, value);
  emit changed();
}

void TransientNativePreferences::remove(const QString& key) {
  if (values_.remove(key) > 0)
    emit changed();
}

bool TransientNativePreferences::synchronize() {
  return true;
}

}  // namespace orvane::platform
