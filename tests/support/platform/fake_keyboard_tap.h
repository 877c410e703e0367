#pragma once

#include <memory>

#include "platform/src/os/keyboard_tap.h"

namespace orvane::platform {

// Keyboard taps on demand: the test feeds events to the client of the tap installed last,
// makes creation fail, or disables the tap as the system would.
class FakeKeyboardTaps {
 public:
  FakeKeyboardTaps() = default;
  FakeKeyboardTaps(const FakeKeyboardTaps&) = delete;
  FakeKeyboardTaps& operator=(const FakeKeyboardTaps&) = delete;

  // Builds taps for one owner; the factory must not outlive this object.
  KeyboardTapFactory factory();

  void setCreationFails(bool fails) { creationFails_ = fails; }
  // Whether a tap is installed now, and how many were created so far.
  bool isInstalled() const { return client_ != nullptr; }
  int createdCount() const { return createdCount_; }
  bool isEnabled() const { return enabled_; }
  int enableCount() const { return enableCount_; }
  // The system turns the installed tap off.
  void disable() { enabled_ = false; }
  // Taps created from now on tell of their loss (a reset notice), as the X11 tap does.
  void setReportsLoss(bool reports) { reportsLoss_ = reports; }
  // The installed tap is gone for good (a lost connection): it cannot be enabled again, and
  // when it reports its loss its client gets the reset notice.
  void lose();

  // Delivers an event to the installed tap's client; `pass` when no tap is installed or it is
  // disabled (the event then reaches applications untouched). A reset notice always arrives.
  KeyEventVerdict send(const KeyEvent& event);
  void sendPointer(const PointerEvent& event);

 private:
  class Tap;

  KeyboardTapClient* client_ = nullptr;
  bool creationFails_ = false;
  bool enabled_ = false;
  bool lost_ = false;
  bool reportsLoss_ = false;
  int createdCount_ = 0;
  int enableCount_ = 0;
};

}  // namespace orvane::platform
