/*
 * Counts synchronize() calls, which always succeed, and plays outside edits by changing the stored
 * value before emitting changed().
 */
#include "tests/support/platform/memory_native_preferences.h"

namespace orvane::platform {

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
  // Emitted even when the edit leaves the value as it was.
  emit changed();
}

}  // namespace orvane::platform
