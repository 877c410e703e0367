/*
 * Looks up a health word in the wire names, falling back to `ok`.
 */
#include "core/src/shortcuts/shortcut_enums.h"

namespace orvane {

NativeShortcutHealthReason nativeShortcutHealthReasonFromWire(QStringView word) {
  return fromWireName<NativeShortcutHealthReason>(word).value_or(NativeShortcutHealthReason::ok);
}

}  // namespace orvane
