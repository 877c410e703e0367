#pragma once

#include <chrono>
#include <memory>

#include "core/src/util/scheduler.h"
#include "platform/src/os/delivery_operations.h"
#include "platform/src/os/injected_key_registry.h"

namespace orvane::platform {

class X11Display;

// How long a keycode borrowed for the paste key (a layout without it) keeps that meaning: long
// enough for the target to translate the chord it received.
inline constexpr std::chrono::milliseconds kSpareKeycodeHold{500};

// Whether the desktop session is a Wayland one (this process then talks to XWayland): synthetic
// keys reach X11 windows only, never a window of a Wayland client.
bool isWaylandSession();

// Delivery on X11: the CLIPBOARD selection through QClipboard and the paste chord through XTest
// on `display`; the chord's key edges are registered in `injectedKeys` before they are sent, so
// the shortcut observer lets them pass. A terminal in front gets its own chord from the terminal
// table (Control+Shift+V, or Shift+Insert with the text on the PRIMARY selection as well).
// Without a display (a session without X) nothing can be injected: deliveries answer
// "permissionMissing"/"accessibility" and clipboard writes still work. In a Wayland session a
// paste while no X11 window is active could not arrive: it answers "unconfirmed"/"secure_input"
// and the text stays on the clipboard.
//
// X11 has no request that tells whether another client holds the keyboard, and every attempt to
// find out by grabbing it sends FocusOut and FocusIn to the focused window (the server does so
// for a grab even on the focused window itself), which closes input-method and pop-up windows
// right before the paste. So a keyboard grab of another client (a password prompt, a screen
// locker) is not probed for: the keys then go to the client that holds the grab.
DeliveryOperations x11DeliveryOperations(std::shared_ptr<X11Display> display,
                                         std::shared_ptr<InjectedKeyRegistry> injectedKeys,
                                         std::shared_ptr<Scheduler> scheduler,
                                         bool waylandSession = isWaylandSession());

}  // namespace orvane::platform
