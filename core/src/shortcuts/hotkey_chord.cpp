/*
 * Writes a chord as text, modifiers first, in HotkeyModifier order.
 */
#include "core/src/shortcuts/hotkey_chord.h"

namespace orvane {

QString HotkeyChord::toString() const {
  return modifiers.wireNames().join(u'+') + u'+' + key;
}

}  // namespace orvane
