/*
 * Builds the two hotkey services for X11. Each factory gathers the scheduler, clock, access check
 * and keyboard in one parts object, constructs an adapter that refers to them, and finally makes
 * the parts a child of that adapter. The order matters: the parts must exist before the adapter,
 * and until the handover a unique_ptr frees them if construction throws.
 */
#include "platform/src/plugin/x11_hotkey_service.h"

#include "core/src/util/clock.h"
#include "core/src/util/scheduler.h"
#include "platform/src/hotkeys/shortcut_monitor.h"
#include "platform/src/keys/keyboard_layout.h"
#include "platform/src/os/freedesktop/logind_session_wake.h"
#include "platform/src/os/injected_key_registry.h"
#include "platform/src/os/x11/reconnecting_x11_keyboard.h"
#include "platform/src/os/x11/x11_input_monitoring_access.h"
#include "platform/src/services/hotkeys/orvane_hotkey_adapter.h"
#include "platform/src/services/hotkeys/orvane_native_shortcut_adapter.h"

namespace orvane::platform {

namespace {

// What the adapter refers to, owned by the adapter as a child object: destroyed after the
// adapter has dropped its monitor and taps.
class X11HotkeyParts final : public QObject {
 public:
  // The layout stays null when makeX11HotkeyService builds the parts, since that adapter takes no
  // layout.
  X11HotkeyParts(const QByteArray& displayName, std::shared_ptr<InjectedKeyRegistry> injected,
                 std::shared_ptr<const KeyboardLayout> keyboardLayout = nullptr)
      : access(displayName),
        keyboard(displayName, std::move(injected)),
        layout(std::move(keyboardLayout)) {}

  SystemScheduler scheduler;
  SystemClock clock;
  X11InputMonitoringAccess access;
  ReconnectingX11Keyboard keyboard;
  std::shared_ptr<const KeyboardLayout> layout;
};

}  // namespace

std::unique_ptr<LegacyHotkeyService> makeX11HotkeyService(
    NativePreferences& preferences, OrvaneHostKind host,
    std::shared_ptr<InjectedKeyRegistry> injectedKeys, const QByteArray& displayName) {
  auto parts = std::make_unique<X11HotkeyParts>(displayName, std::move(injectedKeys));
  auto adapter = std::make_unique<OrvaneHotkeyAdapter>(
      preferences, host, parts->access, parts->keyboard.tapFactory(), &parts->keyboard,
      parts->scheduler, parts->clock, std::make_unique<LogindSessionWake>());
  // Ownership passes from the unique_ptr to the Qt parent in one step. Using get() instead of
  // release() would leave two owners and delete the parts twice.
  parts.release()->setParent(adapter.get());
  return adapter;
}

std::unique_ptr<NativeShortcutService> makeX11NativeShortcutService(
    NativePreferences& preferences, bool shiftHeldAtLaunch, OrvaneHostKind host,
    std::shared_ptr<InjectedKeyRegistry> injectedKeys, std::shared_ptr<const KeyboardLayout> layout,
    const QByteArray& displayName) {
  auto parts =
      std::make_unique<X11HotkeyParts>(displayName, std::move(injectedKeys), std::move(layout));
  // The callbacks below outlive the local unique_ptr, so they hold a plain pointer. It stays valid
  // after release() because the object itself does not move.
  X11HotkeyParts* owned = parts.get();
  auto monitors = [owned](const BindingTable& table, ShortcutMonitoring::TriggerCallback onTrigger)
      -> std::unique_ptr<ShortcutMonitoring> {
    return std::make_unique<ShortcutMonitor>(
        table, std::move(onTrigger), owned->keyboard.tapFactory(), owned->scheduler, owned->clock);
  };
  // Evaluated afresh on each call, so later changes to preferences or access are seen. Preferences
  // are held by reference and must outlive the adapter.
  auto gate = [&preferences, host, owned] {
    return OrvaneHotkeyGate::current(preferences, host, owned->access);
  };
  // The adapter gets a bare layout pointer, possibly null; the shared_ptr in the parts keeps the
  // layout alive.
  auto adapter = std::make_unique<OrvaneNativeShortcutAdapter>(
      preferences, shiftHeldAtLaunch, std::move(monitors), std::move(gate), owned->layout.get(),
      std::make_unique<LogindSessionWake>());
  parts.release()->setParent(adapter.get());
  return adapter;
}

}  // namespace orvane::platform
