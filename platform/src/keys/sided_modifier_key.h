#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "platform/src/keys/shortcut_enums.h"

namespace orvane::platform {

// The eight physical modifier keys that come in a left and a right variant.
enum class SidedModifierKey {
  leftCommand,
  rightCommand,
  leftOption,
  rightOption,
  leftShift,
  rightShift,
  leftControl,
  rightControl,
};

// The fixed attributes of one sided modifier key.
struct SidedModifierInfo {
  std::int64_t virtualKeyCode = 0;
  ModifierKey kind = ModifierKey::command;  // the plain modifier it stands for
  QString logicalCode;                      // "MetaLeft", "AltRight", ... (the key table's)
  QString localizationKey;                  // message key of its label: "keyRightOption", ...
};

SidedModifierInfo sidedModifierInfo(SidedModifierKey key);
// The sided key of a virtual key code; nothing for any other code (Caps Lock and Fn included).
std::optional<SidedModifierKey> sidedModifierKey(std::int64_t virtualKeyCode);
// The plain modifier of a sided key's code, or nothing.
std::optional<ModifierKey> sidedModifierKind(std::int64_t virtualKeyCode);

}  // namespace orvane::platform

namespace orvane {

template <>
struct WireNames<platform::SidedModifierKey> {
  static constexpr std::string_view type = "SidedModifierKey";
  static constexpr auto table = std::to_array<WireName<platform::SidedModifierKey>>({
      {platform::SidedModifierKey::leftCommand, "leftCommand"},
      {platform::SidedModifierKey::rightCommand, "rightCommand"},
      {platform::SidedModifierKey::leftOption, "leftOption"},
      {platform::SidedModifierKey::rightOption, "rightOption"},
      {platform::SidedModifierKey::leftShift, "leftShift"},
      {platform::SidedModifierKey::rightShift, "rightShift"},
      {platform::SidedModifierKey::leftControl, "leftControl"},
      {platform::SidedModifierKey::rightControl, "rightControl"},
  });
};

}  // namespace orvane
