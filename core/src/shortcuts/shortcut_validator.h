#pragma once

#include <optional>

#include "core/src/ports/port_enums.h"
#include "core/src/shortcuts/binding_table.h"
#include "core/src/shortcuts/shortcut_enums.h"
#include "core/src/shortcuts/shortcut_validation_failure.h"
#include "core/src/shortcuts/stored_chord.h"

namespace orvane {

// Decides whether a chord may be bound to an intent of the application-owned table.
class ShortcutValidator {
 public:
  // Nothing when the chord is accepted; else the first rule it breaks: not a keyed chord with
  // a key (`unsupportedShape`), reserved by the system (`reserved`, with its display name as
  // the reason), bound to another intent (`alreadyInUse`), without a required modifier
  // (`needsModifier`, except the right-Alt tap where it is bindable), too many modifiers
  // (`tooManyKeys`), otherwise not bindable (`unsupportedKey`).
  static std::optional<ShortcutValidationFailure> validate(const StoredChord& chord,
                                                           ShortcutIntent intent,
                                                           HostPlatform platform,
                                                           const BindingTable& table);
};

}  // namespace orvane
