/*
 * Reads the held modifiers, finds or borrows keycodes for symbols, and sends key edges through
 * XTest. To type a symbol the keymap lacks, mapSpareKeycode lends it an empty keycode, send
 * presses that, and restoreSpareKeycode empties it again. The mapping is changed on the server, so
 * other clients see it too until it is restored.
 */
#include "platform/src/os/x11/x11_keyboard.h"

#include <algorithm>
#include <array>

#include "platform/src/os/x11/x11_display.h"

// Xlib last: its macros (None, Bool, KeyPress) would clash with names in Qt's headers.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace orvane::platform {

namespace {

constexpr int kKeymapBytes = 32;

bool isLockKey(KeySym keysym) {
  return keysym == XK_Caps_Lock || keysym == XK_Num_Lock || keysym == XK_Scroll_Lock ||
         keysym == XK_Shift_Lock;
}

}  // namespace

std::vector<std::uint32_t> X11Keyboard::heldModifierKeycodes() const {
  Display* display = display_->handle();
  std::array<char, kKeymapBytes> keys{};
  XQueryKeymap(display, keys.data());
  XModifierKeymap* modifiers = XGetModifierMapping(display);
  std::vector<std::uint32_t> held;
  if (modifiers == nullptr)
    return held;
  // The map has eight modifiers with max_keypermod slots each; unused slots hold 0.
  const int entries = 8 * modifiers->max_keypermod;
  for (int slot = 0; slot < entries; ++slot) {
    const KeyCode code = modifiers->modifiermap[slot];
    if (code == 0)
      continue;
    // The keymap has one bit per keycode: keycode 50 is bit 2 of byte 6.
    const bool down = (keys[code / 8] & (1 << (code % 8))) != 0;
    if (!down || isLockKey(XkbKeycodeToKeysym(display, code, 0, 0)))
      continue;
    // A key may be bound to several modifiers but is listed once.
    if (std::find(held.begin(), held.end(), code) == held.end())
      held.push_back(code);
  }
  XFreeModifiermap(modifiers);
  display_->scheduleDispatch();
  return held;
}

std::optional<std::uint32_t> X11Keyboard::keycodeFor(unsigned long keysym) const {
  const KeyCode code = XKeysymToKeycode(display_->handle(), keysym);
  if (code == 0)
    return std::nullopt;
  return code;
}

std::optional<std::uint32_t> X11Keyboard::mapSpareKeycode(unsigned long keysym) {
  Display* display = display_->handle();
  int minCode = 0;
  int maxCode = 0;
  XDisplayKeycodes(display, &minCode, &maxCode);
  int perCode = 0;
  KeySym* map =
      XGetKeyboardMapping(display, static_cast<KeyCode>(minCode), maxCode - minCode + 1, &perCode);
  if (map == nullptr)
    return std::nullopt;
  std::optional<std::uint32_t> spare;
  // From the top: the high keycodes are the ones no keyboard has.
  for (int code = maxCode; code >= minCode && !spare; --code) {
    // Each keycode has a row of perCode symbols, starting at minCode: with minCode 8 and perCode
    // 7, keycode 10 starts at index 14.
    const KeySym* symbols = map + (code - minCode) * perCode;
    if (std::all_of(symbols, symbols + perCode, [](KeySym s) { return s == NoSymbol; }))
      spare = static_cast<std::uint32_t>(code);
  }
  XFree(map);
  if (!spare)
    return std::nullopt;
  // The same symbol on both levels makes the key give it with or without Shift.
  KeySym symbols[2] = {keysym, keysym};
  XChangeKeyboardMapping(display, static_cast<int>(*spare), 2, symbols, 1);
  // Waits until the server has processed the new mapping, so that the keycode is ready when the
  // caller gets it.
  XSync(display, False);
  display_->scheduleDispatch();
  return spare;
}

void X11Keyboard::restoreSpareKeycode(std::uint32_t keycode) {
  // A row of NoSymbol makes the keycode count as spare again for mapSpareKeycode.
  KeySym none[1] = {NoSymbol};
  XChangeKeyboardMapping(display_->handle(), static_cast<int>(keycode), 1, none, 1);
  XFlush(display_->handle());
}

bool X11Keyboard::send(const std::vector<KeyEdge>& edges) {
  Display* display = display_->handle();
  bool first = true;
  for (const KeyEdge& edge : edges) {
    // The delay counts from the edge before: three edges get 0, 2 and 2 milliseconds.
    const unsigned long delay = first ? 0 : static_cast<unsigned long>(kKeyEdgeDelay.count());
    first = false;
    if (XTestFakeKeyEvent(display, edge.keycode, edge.press ? True : False, delay) == 0)
      return false;
  }
  // Pushes the requests out without waiting, so true does not mean that the keys have already
  // arrived.
  XFlush(display);
  return true;
}

}  // namespace orvane::platform
