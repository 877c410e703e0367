#pragma once

#include <QString>
#include <optional>

#include "core/src/ports/port_enums.h"
#include "core/src/shortcuts/hotkey_modifiers.h"

namespace orvane {

// One raw key event of a chord capture driven by the application.
struct HotkeyCaptureEvent {
  HotkeyCaptureEventKind kind = HotkeyCaptureEventKind::keyDown;
  std::optional<QString> key;
  HotkeyModifiers modifiers;
  bool isRepeat = false;
  // A cancel because another client holds the keyboard (a password prompt, a screen locker):
  // the keys would reach it, so the capture could not start.
  bool keyboardBusy = false;

  bool operator==(const HotkeyCaptureEvent&) const = default;
};

}  // namespace orvane
