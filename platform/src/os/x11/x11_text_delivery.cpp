#include "platform/src/os/x11/x11_text_delivery.h"

#include "core/src/util/terminal_window_classes.h"
#include "platform/src/os/x11/x11_display.h"
#include "platform/src/os/x11/x11_keyboard.h"
#include "platform/src/os/x11/x11_window_facts.h"
#include "platform/src/services/delivery/clipboard_text_offer.h"
#include "platform/src/services/delivery/paste_chord.h"

// Xlib last: its macros (None, Bool, KeyPress) would clash with names in Qt's headers.
#include <X11/keysym.h>

namespace orvane::platform {

namespace {

std::optional<X11WindowFacts> frontWindow(X11Display& display) {
  const std::optional<unsigned long> window = activeWindow(display);
  if (!window)
    return std::nullopt;
  return readWindowFacts(display, *window);
}

bool injectPaste(X11Display& display, X11Keyboard& keyboard, InjectedKeyRegistry& registry,
                 Scheduler& scheduler, bool releaseHeldModifiers) {
  PasteKeycodes keys;
  const std::optional<std::uint32_t> control = keyboard.keycodeFor(XK_Control_L);
  const std::optional<std::uint32_t> shift = keyboard.keycodeFor(XK_Shift_L);
  if (!control || !shift)
    return false;
  keys.control = *control;
  keys.shift = *shift;
  std::optional<std::uint32_t> borrowed;
  if (const std::optional<std::uint32_t> v = keyboard.keycodeFor(XK_v)) {
    keys.v = *v;
  } else {
    borrowed = keyboard.mapSpareKeycode(XK_v);
    if (!borrowed)
      return false;
    keys.v = *borrowed;
  }
  const std::optional<X11WindowFacts> front = frontWindow(display);
  const bool terminal = front && (isTerminalWindowClass(front->windowClass) ||
                                  isTerminalWindowClass(front->instance));
  const std::vector<KeyEdge> edges = pasteKeyEdges(
      releaseHeldModifiers ? keyboard.heldModifierKeycodes() : std::vector<std::uint32_t>{}, keys,
      terminal);
  registry.registerSequence(edges);
  const bool sent = keyboard.send(edges);
  if (borrowed) {
    std::shared_ptr<X11Display> keep = display.shared_from_this();
    scheduler.after(kSpareKeycodeHold,
                    [keep, code = *borrowed] { X11Keyboard(keep).restoreSpareKeycode(code); });
  }
  return sent;
}

}  // namespace

DeliveryOperations x11DeliveryOperations(std::shared_ptr<X11Display> display,
                                         std::shared_ptr<InjectedKeyRegistry> injectedKeys,
                                         std::shared_ptr<Scheduler> scheduler) {
  DeliveryOperations operations;
  operations.writeClipboard = &offerClipboardText;
  if (!display || !display->hasXTest()) {
    operations.injectionAllowed = [] { return false; };
    operations.secureInputActive = [] { return false; };
    operations.frontmostAppId = [] { return std::optional<QString>(); };
    operations.injectPaste = [](bool) { return false; };
    return operations;
  }
  auto keyboard = std::make_shared<X11Keyboard>(display);
  operations.injectionAllowed = [display] { return display->hasXTest(); };
  operations.secureInputActive = [keyboard] { return keyboard->keyboardGrabbedElsewhere(); };
  operations.frontmostAppId = [display]() -> std::optional<QString> {
    const std::optional<X11WindowFacts> front = frontWindow(*display);
    if (!front)
      return std::nullopt;
    return foregroundApplicationOf(*front).appId;
  };
  operations.injectPaste = [display, keyboard, injectedKeys, scheduler](bool release) {
    return injectPaste(*display, *keyboard, *injectedKeys, *scheduler, release);
  };
  return operations;
}

std::unique_ptr<QueuedTextDelivery> makeX11TextDelivery(
    std::shared_ptr<X11Display> display, std::shared_ptr<InjectedKeyRegistry> injectedKeys,
    std::shared_ptr<Scheduler> scheduler) {
  return std::make_unique<QueuedTextDelivery>(
      x11DeliveryOperations(std::move(display), std::move(injectedKeys), scheduler), scheduler);
}

}  // namespace orvane::platform
