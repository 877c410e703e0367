#pragma once

#include <map>
#include <optional>

#include "core/src/shortcuts/native_shortcut_binding.h"
#include "core/src/shortcuts/shortcut_enums.h"

namespace orvane {

// The native-owned shortcut table as the native side reports it. The default value is the
// state held before the first read: empty maps, `noBindings`, origin `stored`, flags false.
struct NativeShortcutState {
  std::map<ShortcutIntent, NativeShortcutBinding> bindings;
  std::map<ShortcutIntent, bool> health;
  NativeShortcutHealthReason healthReason = NativeShortcutHealthReason::noBindings;
  ShortcutBindingOrigin origin = ShortcutBindingOrigin::stored;
  bool killSwitchEnabled = false;
  bool tapDisabledThisRun = false;
  bool inputMonitoringRequired = false;
  std::optional<ShortcutIntent> capturingIntent;

  bool operator==(const NativeShortcutState&) const = default;

  // The intent's binding; an intent missing from the map is unbound.
  NativeShortcutBinding operator[](ShortcutIntent intent) const {
    const auto found = bindings.find(intent);
    return found == bindings.end() ? NativeShortcutBinding{} : found->second;
  }
  // Some binding has a ref.
  bool hasAnyBinding() const {
    for (const auto& [intent, binding] : bindings) {
      if (binding.ref)
        return true;
    }
    return false;
  }
  // An intent missing from the health map is not healthy.
  bool isHealthy(ShortcutIntent intent) const {
    const auto found = health.find(intent);
    return found != health.end() && found->second;
  }
};

}  // namespace orvane
