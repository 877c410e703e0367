#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace orvane::platform {

// The user's keyboard layout, as far as key labels need it.
class KeyboardLayout {
 public:
  virtual ~KeyboardLayout() = default;
  // The text the key types at its first level with no modifier held, as the layout gives it
  // (not trimmed), or nothing when the key types no character.
  virtual std::optional<QString> typedText(std::int64_t virtualKeyCode) const = 0;
};

}  // namespace orvane::platform
