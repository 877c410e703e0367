#pragma once

#include <cstdint>

#include "platform/src/keys/shortcut_enums.h"

namespace orvane::platform {

// Modifier flag bits of a translated keyboard event (a modifier counts as down only when all
// bits of its mask are set).
namespace modifier_flags {
inline constexpr std::uint64_t shift = 0x20000;
inline constexpr std::uint64_t control = 0x40000;
inline constexpr std::uint64_t option = 0x80000;
inline constexpr std::uint64_t command = 0x100000;
inline constexpr std::uint64_t secondaryFn = 0x800000;

// The bits of a plain modifier (Fn: the secondary-Fn bit).
constexpr std::uint64_t of(ModifierKey modifier) {
  switch (modifier) {
    case ModifierKey::fn:
      return secondaryFn;
    case ModifierKey::control:
      return control;
    case ModifierKey::option:
      return option;
    case ModifierKey::shift:
      return shift;
    case ModifierKey::command:
      return command;
  }
  return 0;
}
}  // namespace modifier_flags

enum class KeyEventType {
  keyDown,
  keyUp,
  flagsChanged,  // a modifier key went down or up
  tapReset,      // the keyboard source restarted (on X11: a new keymap); half-seen keys are lost
};

// One keyboard event, translated by the keyboard edge into virtual key codes and flags.
struct KeyEvent {
  KeyEventType type = KeyEventType::keyDown;
  std::int64_t keyCode = 0;
  std::uint64_t flags = 0;  // modifier_flags bits held after the event
  bool isRepeat = false;    // an auto-repeat key-down
  bool isOwn = false;       // one of the application's own synthetic keystrokes

  bool operator==(const KeyEvent&) const = default;
};

// What happens to a keyboard event.
enum class KeyEventVerdict {
  pass,     // delivered to applications unchanged
  swallow,  // never reaches any application
};

// A pointer event seen while watching the keyboard: a button press, a scroll, a gesture.
struct PointerEvent {
  bool isMomentumScroll = false;  // a scroll that only continues an earlier one

  bool operator==(const PointerEvent&) const = default;
};

}  // namespace orvane::platform
