/*
 * Builds each preset once, on its first request, and hands out a reference to that same constant
 * object for the program's lifetime.
 */
#include "platform/src/hotkeys/shortcut_policy.h"

#include "platform/src/hotkeys/shortcut_binding_store.h"

namespace orvane::platform {

const ShortcutPolicy& ShortcutPolicy::macOSDefault() {
  static const ShortcutPolicy policy{3, ShortcutBindingStore::reservedKeyedChords(), true};
  return policy;
}

const ShortcutPolicy& ShortcutPolicy::linuxDefault() {
  static const ShortcutPolicy policy{4, {}, false};
  return policy;
}

}  // namespace orvane::platform
