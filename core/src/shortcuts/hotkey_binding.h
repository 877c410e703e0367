#pragma once

#include "core/src/shortcuts/hotkey_chord.h"
#include "core/src/shortcuts/shortcut_enums.h"

namespace orvane {

// One chord to register for an intent with the hot-key port.
struct HotkeyBinding {
  ShortcutIntent intent = ShortcutIntent::voiceInput;
  HotkeyChord chord;

  bool operator==(const HotkeyBinding&) const = default;
};

}  // namespace orvane
