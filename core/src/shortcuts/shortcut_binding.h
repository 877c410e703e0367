#pragma once

#include <QString>
#include <optional>

#include "core/src/ports/port_enums.h"
#include "core/src/shortcuts/shortcut_enums.h"
#include "core/src/shortcuts/stored_chord.h"

namespace orvane {

// One intent's binding in the application-owned table; no chord means the intent is off.
struct ShortcutBinding {
  std::optional<StoredChord> chord;
  TriggerMode trigger = TriggerMode::toggle;

  bool operator==(const ShortcutBinding&) const = default;

  // "off" when unbound, else the display name and the trigger mode: "Alt+M (toggle)".
  QString diagnosticLabel(HostPlatform platform) const;
};

}  // namespace orvane
