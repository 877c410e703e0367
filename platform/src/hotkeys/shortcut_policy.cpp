#include "platform/src/hotkeys/shortcut_policy.h"

#include "platform/src/hotkeys/shortcut_binding_store.h"

namespace orvane::platform {

const ShortcutPolicy& ShortcutPolicy::macOSDefault() {
  static const ShortcutPolicy policy{3, ShortcutBindingStore::reservedKeyedChords(), true};
  return policy;
}

}  // namespace orvane::platform
