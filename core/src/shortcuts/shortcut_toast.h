#pragma once

#include "core/src/ports/port_enums.h"
#include "core/src/util/wire_enum.h"

namespace orvane {

// The standard toasts the shortcut controller asks the coordinator to present; the
// coordinator builds each from its toast catalog (the factory of the same name).
enum class ShortcutToastKind {
  shortcutsOffForThisLaunch,
  captureBlockedByEscapeHatch,
  shortcutsRecoveredFromCorruption,
  shortcutsPartiallyUnavailable,
};

// One toast request. `killSwitchEnabled` and `platform` choose the message of the two
// "shortcuts are off" toasts; the other kinds ignore them.
struct ShortcutToast {
  ShortcutToastKind kind = ShortcutToastKind::shortcutsOffForThisLaunch;
  bool killSwitchEnabled = false;
  HostPlatform platform = HostPlatform::other;

  bool operator==(const ShortcutToast&) const = default;
};

template <>
struct WireNames<ShortcutToastKind> {
  static constexpr std::string_view type = "ShortcutToastKind";
  static constexpr auto table = std::to_array<WireName<ShortcutToastKind>>({
      {ShortcutToastKind::shortcutsOffForThisLaunch, "shortcutsOffForThisLaunch"},
      {ShortcutToastKind::captureBlockedByEscapeHatch, "captureBlockedByEscapeHatch"},
      {ShortcutToastKind::shortcutsRecoveredFromCorruption, "shortcutsRecoveredFromCorruption"},
      {ShortcutToastKind::shortcutsPartiallyUnavailable, "shortcutsPartiallyUnavailable"},
  });
};

}  // namespace orvane
