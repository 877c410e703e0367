#pragma once

#include "core/src/ports/port_enums.h"
#include "core/src/shortcuts/hotkey_modifiers.h"
#include "core/src/shortcuts/stored_chord.h"

namespace orvane {

// The platform rules that decide whether a stored chord may stand in the application-owned
// binding table; ShortcutValidator applies the same rules with a reason for each refusal.
class ShortcutBindability {
 public:
  // May this chord stand in the application-owned table at all?
  static bool isBindable(const StoredChord& chord, HostPlatform platform);
  // The chord holds both Control and Alt, which collides with AltGr on many layouts (never on
  // macOS); the settings screen warns about it.
  static bool warnsAboutAltGr(const StoredChord& chord, HostPlatform platform);

  // A chord must hold at least one of these: Command, Option or Control on macOS; Control or
  // Alt elsewhere. Shift alone never suffices.
  static HotkeyModifiers requiredModifiers(HostPlatform platform);
  // At most 2 modifiers on macOS, 3 elsewhere.
  static int maxModifiers(HostPlatform platform);
  // The right Alt key tapped alone is bindable wherever it is the seeded dictation shortcut:
  // every platform but macOS.
  static bool allowsRightAltTap(HostPlatform platform);
};

}  // namespace orvane
