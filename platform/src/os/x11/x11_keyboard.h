#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/src/os/injected_key_registry.h"

namespace orvane::platform {

class X11Display;

// Synthetic keys through XTest, the keys held right now, and the keyboard-grab probe, on our own
// connection.
class X11Keyboard {
 public:
  // The server spaces consecutive synthetic key edges by this much, so that clients that read
  // keys and the clipboard in turn see the chord in order.
  static constexpr std::chrono::milliseconds kKeyEdgeDelay{2};

  explicit X11Keyboard(std::shared_ptr<X11Display> display) : display_(std::move(display)) {}

  // The modifier keys (Shift, Control, Alt, Super, AltGr and the like; not the locks) that are
  // down now, by keycode.
  std::vector<std::uint32_t> heldModifierKeycodes() const;
  // The keycode that gives `keysym` at its first level; none when the keymap has none.
  std::optional<std::uint32_t> keycodeFor(unsigned long keysym) const;
  // Maps `keysym` onto a keycode that has no symbols; none when every keycode is in use. The
  // mapping stays until restoreSpareKeycode.
  std::optional<std::uint32_t> mapSpareKeycode(unsigned long keysym);
  void restoreSpareKeycode(std::uint32_t keycode);

  // Sends the edges in order; false when the server does not take one.
  bool send(const std::vector<KeyEdge>& edges);

 private:
  std::shared_ptr<X11Display> display_;
};

}  // namespace orvane::platform
