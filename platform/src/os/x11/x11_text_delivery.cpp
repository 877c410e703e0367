/*
 * Builds the set of callbacks that deliver text on X11: one offers it on the clipboard, one sends
 * the paste chord, the others tell whether and where a paste can arrive. They hold the display,
 * keyboard, key registry and scheduler by shared pointer, so they work on after the builder
 * returns. A paste finds the window in front, picks the chord from its class, resolves the
 * keycodes, registers the key edges and only then sends them.
 */
#include "platform/src/os/x11/x11_text_delivery.h"

#include "core/src/util/logger.h"
#include "platform/src/os/x11/clipboard_text_offer.h"
#include "platform/src/os/x11/paste_chord.h"
#include "platform/src/os/x11/x11_display.h"
#include "platform/src/os/x11/x11_keyboard.h"
#include "platform/src/os/x11/x11_window_facts.h"

// Xlib last: its macros (None, Bool, KeyPress) would clash with names in Qt's headers.
#include <X11/keysym.h>

namespace orvane::platform {

namespace {

const Logger& log() {
  static const Logger logger(QStringLiteral("orvane.platform.delivery"));
  return logger;
}

std::optional<X11WindowFacts> frontWindow(X11Display& display) {
  const std::optional<unsigned long> window = activeWindow(display);
  if (!window)
    return std::nullopt;
  return readWindowFacts(display, *window);
}

// The keycode of `keysym`, or a spare keycode given that meaning for a while; none when the
// keymap has neither.
std::optional<std::uint32_t> keycodeOrSpare(X11Display& display, X11Keyboard& keyboard,
                                            Scheduler& scheduler, unsigned long keysym) {
  // A keycode the layout already has needs no timed restore, so it is tried first.
  if (const std::optional<std::uint32_t> code = keyboard.keycodeFor(keysym))
    return code;
  const std::optional<std::uint32_t> borrowed = keyboard.mapSpareKeycode(keysym);
  if (borrowed) {
    // The restore runs after this call has returned, so it owns the display through a shared
    // pointer and makes its own X11Keyboard instead of capturing the caller's reference.
    std::shared_ptr<X11Display> keep = display.shared_from_this();
    scheduler.after(kSpareKeycodeHold,
                    [keep, code = *borrowed] { X11Keyboard(keep).restoreSpareKeycode(code); });
  }
  return borrowed;
}

// Returns false before any key is sent when the PRIMARY selection refuses the text or a keycode is
// missing. `onRead` is handed on only with a PRIMARY offer; for the other chords the target reads
// the clipboard, whose offer carries its own callback.
bool injectPaste(X11Display& display, X11Keyboard& keyboard, InjectedKeyRegistry& registry,
                 Scheduler& scheduler, const QString& text, bool releaseHeldModifiers,
                 std::function<void()> onRead) {
  const std::optional<X11WindowFacts> front = frontWindow(display);
  // With no active window, or one whose facts cannot be read, the chord falls back to Control+V.
  const PasteChord chord =
      front ? pasteChordFor(front->windowClass, front->instance) : PasteChord::controlV;
  // xterm and its kin paste the PRIMARY selection: the text goes there too, after the settle
  // delay, so that a selection the user made meanwhile is not taken over for nothing.
  if (readsPrimarySelection(chord) &&
      !offerClipboardText(text, std::move(onRead), QClipboard::Selection)) {
    log().warning(QStringLiteral("the PRIMARY selection refused the text of a paste"));
    return false;
  }
  PasteKeycodes keys;
  // Both modifiers are required whatever the chord, and neither gets a spare keycode: a keymap
  // lacking one ends the paste here.
  const std::optional<std::uint32_t> control = keyboard.keycodeFor(XK_Control_L);
  const std::optional<std::uint32_t> shift = keyboard.keycodeFor(XK_Shift_L);
  if (!control || !shift)
    return false;
  keys.control = *control;
  keys.shift = *shift;
  const bool insert = chord == PasteChord::shiftInsert;
  // Only the key this chord presses is resolved, so a paste borrows at most one spare keycode.
  const std::optional<std::uint32_t> key =
      keycodeOrSpare(display, keyboard, scheduler, insert ? XK_Insert : XK_v);
  if (!key)
    return false;
  (insert ? keys.insert : keys.v) = *key;
  // Modifiers the user still holds would join the chord: with Alt down, Control+V would arrive as
  // Control+Alt+V. Their keycodes are passed on only when the caller asks for the release.
  const std::vector<KeyEdge> edges = pasteKeyEdges(
      releaseHeldModifiers ? keyboard.heldModifierKeycodes() : std::vector<std::uint32_t>{}, keys,
      chord);
  registry.registerSequence(edges);
  return keyboard.send(edges);
}

}  // namespace

// Either sign is enough: WAYLAND_DISPLAY counts as soon as it is set, even to an empty value,
// XDG_SESSION_TYPE only when it is exactly "wayland".
bool isWaylandSession() {
  return qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
         qEnvironmentVariable("XDG_SESSION_TYPE") == u"wayland";
}

DeliveryOperations x11DeliveryOperations(std::shared_ptr<X11Display> display,
                                         std::shared_ptr<InjectedKeyRegistry> injectedKeys,
                                         std::shared_ptr<Scheduler> scheduler,
                                         bool waylandSession) {
  DeliveryOperations operations;
  operations.writeClipboard = [](const QString& text, std::function<void()> onRead) {
    return offerClipboardText(text, std::move(onRead));
  };
  // Decided once, when the callbacks are built: a display without XTest gets the same inert
  // answers as no display at all.
  if (!display || !display->hasXTest()) {
    operations.injectionAllowed = [] { return false; };
    operations.secureInputActive = [] { return false; };
    operations.frontmostAppId = [] { return std::optional<QString>(); };
    operations.injectPaste = [](const QString&, bool, std::function<void()>) { return false; };
    return operations;
  }
  auto keyboard = std::make_shared<X11Keyboard>(display);
  operations.injectionAllowed = [display] { return display->hasXTest(); };
  // Outside Wayland the first test answers, without a request to the server.
  operations.secureInputActive = [display, waylandSession] {
    // Under Wayland the active window property names X11 windows only: with none active, the
    // user is typing into a Wayland client, which XTest cannot reach.
    if (!waylandSession || activeWindow(*display))
      return false;
    log().info(QStringLiteral(
        "no X11 window is active in this Wayland session: the text stays on the clipboard"));
    return true;
  };
  operations.frontmostAppId = [display]() -> std::optional<QString> {
    const std::optional<X11WindowFacts> front = frontWindow(*display);
    if (!front)
      return std::nullopt;
    return foregroundApplicationOf(*front).appId;
  };
  operations.injectPaste = [display, keyboard, injectedKeys, scheduler](
                               const QString& text, bool release, std::function<void()> onRead) {
    return injectPaste(*display, *keyboard, *injectedKeys, *scheduler, text, release,
                       std::move(onRead));
  };
  return operations;
}

}  // namespace orvane::platform
