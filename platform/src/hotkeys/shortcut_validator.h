#pragma once

#include <optional>

#include "platform/src/hotkeys/binding_table.h"
#include "platform/src/hotkeys/shortcut_policy.h"
#include "platform/src/hotkeys/shortcut_validation_error.h"

namespace orvane::platform {

// The full check of one chord for one intent against the current table.
class ShortcutValidator {
 public:
  // Nothing when `chord` may be bound to `intent`; otherwise the first rule it breaks, in the
  // order: reserved, in use by another intent, Fn with Space, then by shape.
  static std::optional<ShortcutValidationError> validate(const Chord& chord, ShortcutIntent intent,
                                                         const BindingTable& table,
                                                         const ShortcutPolicy& policy);
};

}  // namespace orvane::platform
