#pragma once

#include <QtGlobal>

#include "core/src/shortcuts/shortcut_enums.h"

namespace orvane {

// A press of a registered shortcut. The timestamp is in milliseconds of system uptime, as the
// native key observer reported it; 0 or less means it gave none.
struct HotkeyTrigger {
  ShortcutIntent intent = ShortcutIntent::voiceInput;
  qint64 timestamp = 0;

  bool operator==(const HotkeyTrigger&) const = default;
};

}  // namespace orvane
