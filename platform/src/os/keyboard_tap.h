#pragma once

#include <functional>
#include <memory>

#include "platform/src/os/keyboard_event.h"

namespace orvane::platform {

// Receives what a keyboard tap sees, on the main thread.
class KeyboardTapClient {
 public:
  virtual ~KeyboardTapClient() = default;
  // Decides the fate of one keyboard event of the whole session.
  virtual KeyEventVerdict handleKeyEvent(const KeyEvent& event) = 0;
  // A pointer event anywhere in the session.
  virtual void handlePointerEvent(const PointerEvent& event) = 0;
};

// An installed watch over the session's keyboard and pointer. It feeds its client until it is
// destroyed, which removes it. The system may disable it (on X11: a lost connection or grab);
// the owner checks and re-enables it.
class KeyboardTap {
 public:
  virtual ~KeyboardTap() = default;
  virtual bool isEnabled() const = 0;
  virtual void enable() = 0;
  // Whether the tap tells its client at once when it stops working (a reset notice, after
  // which isEnabled() answers false), so that its owner need not poll it. On X11 a lost
  // connection is seen on its socket; other taps can be disabled silently.
  virtual bool reportsLoss() const { return false; }
};

// Installs a tap that feeds `client`; nullptr when it cannot be created.
using KeyboardTapFactory = std::function<std::unique_ptr<KeyboardTap>(KeyboardTapClient& client)>;

}  // namespace orvane::platform
