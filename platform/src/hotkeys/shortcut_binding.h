#pragma once

#include <optional>

#include "platform/src/keys/chord.h"

namespace orvane::platform {

// The binding of one intent: its chord (none: the intent is off) and its trigger mode.
struct ShortcutBinding {
  std::optional<Chord> chord;
  TriggerMode trigger = TriggerMode::toggle;

  bool operator==(const ShortcutBinding&) const = default;
};

}  // namespace orvane::platform
