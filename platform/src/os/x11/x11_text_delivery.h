#pragma once

#include <chrono>
#include <memory>

#include "core/src/util/scheduler.h"
#include "platform/src/os/injected_key_registry.h"
#include "platform/src/services/delivery/queued_text_delivery.h"

namespace orvane::platform {

class X11Display;

// How long a keycode borrowed for V (a layout without the letter v) keeps that meaning: long
// enough for the target to translate the chord it received.
inline constexpr std::chrono::milliseconds kSpareKeycodeHold{500};

// Delivery on X11: the CLIPBOARD selection through QClipboard and the paste chord through XTest
// on `display`; the chord's key edges are registered in `injectedKeys` before they are sent, so
// the shortcut observer lets them pass. Control+Shift+V goes to a window whose WM_CLASS is a
// terminal's. Without a display (a session without X) nothing can be injected: deliveries answer
// "permissionMissing"/"accessibility" and clipboard writes still work.
DeliveryOperations x11DeliveryOperations(std::shared_ptr<X11Display> display,
                                         std::shared_ptr<InjectedKeyRegistry> injectedKeys,
                                         std::shared_ptr<Scheduler> scheduler);

std::unique_ptr<QueuedTextDelivery> makeX11TextDelivery(
    std::shared_ptr<X11Display> display, std::shared_ptr<InjectedKeyRegistry> injectedKeys,
    std::shared_ptr<Scheduler> scheduler);

}  // namespace orvane::platform
