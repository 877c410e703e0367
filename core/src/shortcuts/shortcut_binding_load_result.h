#pragma once

#include "core/src/shortcuts/binding_table.h"
#include "core/src/shortcuts/shortcut_enums.h"

namespace orvane {

// A binding table as loaded, and where it came from.
struct ShortcutBindingLoadResult {
  BindingTable table;
  ShortcutBindingOrigin origin = ShortcutBindingOrigin::seeded;

  bool operator==(const ShortcutBindingLoadResult&) const = default;
};

}  // namespace orvane
