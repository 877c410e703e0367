#pragma once

#include <QByteArray>
#include <memory>

#include "platform/src/app/orvane_host_identity.h"
#include "platform/src/services/hotkeys/legacy_hotkey_service.h"
#include "platform/src/services/hotkeys/native_shortcut_service.h"

namespace orvane::platform {

class InjectedKeyRegistry;
class KeyboardLayout;
class NativePreferences;

// The application-owned hot-key table over the X11 keyboard edge of `displayName` (empty:
// $DISPLAY), with the session's XInput2 access as the gate's input-monitoring check, logind
// wake-ups, the system scheduler and clock. Keys of the registry's sequences are the
// application's own.
std::unique_ptr<LegacyHotkeyService> makeX11HotkeyService(
    NativePreferences& preferences, OrvaneHostKind host,
    std::shared_ptr<InjectedKeyRegistry> injectedKeys, const QByteArray& displayName = {});

// The native-owned shortcut table over the same kind of keyboard watch (no grabs: its chords
// are observed, not swallowed). Its key caps read `layout` (null: no layout is known).
std::unique_ptr<NativeShortcutService> makeX11NativeShortcutService(
    NativePreferences& preferences, bool shiftHeldAtLaunch, OrvaneHostKind host,
    std::shared_ptr<InjectedKeyRegistry> injectedKeys,
    std::shared_ptr<const KeyboardLayout> layout = nullptr, const QByteArray& displayName = {});

}  // namespace orvane::platform
