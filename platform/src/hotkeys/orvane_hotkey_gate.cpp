/*
 * Tests the conditions in a fixed order and returns at the first that fails, so a development host
 * with its flag off reports devhost_disabled even when Input Monitoring access is missing too.
 */
#include "platform/src/hotkeys/orvane_hotkey_gate.h"

#include "platform/src/hotkeys/shortcut_binding_store.h"
#include "platform/src/os/input_monitoring_access.h"

namespace orvane::platform {

OrvaneHotkeyGate OrvaneHotkeyGate::current(const NativePreferences& preferences,
                                           OrvaneHostKind host,
                                           const InputMonitoringAccess& access) {
  if (host == OrvaneHostKind::devHost &&
      !storedFlag(preferences, QStringLiteral("lumeth.devhost.hotkeys.enabled")))
    return blocked(QStringLiteral("devhost_disabled"));
  if (!access.isGranted())
    return blocked(QStringLiteral("input_monitoring"));
  return open();
}

}  // namespace orvane::platform
