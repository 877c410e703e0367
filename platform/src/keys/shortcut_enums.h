#pragma once

#include <QString>
#include <array>

#include "core/src/util/wire_enum.h"

namespace orvane::platform {

// What a shortcut triggers. Every loop over intents runs in this order.
enum class ShortcutIntent { voiceInput, meeting, quickCapture };

// How a binding fires. Stored and reported only: the keyboard monitor fires alike for both.
enum class TriggerMode { toggle, hold };

// A plain modifier. Wherever a chord's modifiers are listed (on screen, in diagnostics, in the
// stored form) they come in this order.
enum class ModifierKey { fn, control, option, shift, command };

// The symbol a modifier is shown with: "Fn", "⌃", "⌥", "⇧", "⌘".
QString modifierSymbol(ModifierKey modifier);

}  // namespace orvane::platform

namespace orvane {

template <>
struct WireNames<platform::ShortcutIntent> {
  static constexpr std::string_view type = "ShortcutIntent";
  static constexpr auto table = std::to_array<WireName<platform::ShortcutIntent>>({
      {platform::ShortcutIntent::voiceInput, "voiceInput"},
      {platform::ShortcutIntent::meeting, "meeting"},
      {platform::ShortcutIntent::quickCapture, "quickCapture"},
  });
};

template <>
struct WireNames<platform::TriggerMode> {
  static constexpr std::string_view type = "TriggerMode";
  static constexpr auto table = std::to_array<WireName<platform::TriggerMode>>({
      {platform::TriggerMode::toggle, "toggle"},
      {platform::TriggerMode::hold, "hold"},
  });
};

template <>
struct WireNames<platform::ModifierKey> {
  static constexpr std::string_view type = "ModifierKey";
  static constexpr auto table = std::to_array<WireName<platform::ModifierKey>>({
      {platform::ModifierKey::fn, "fn"},
      {platform::ModifierKey::control, "control"},
      {platform::ModifierKey::option, "option"},
      {platform::ModifierKey::shift, "shift"},
      {platform::ModifierKey::command, "command"},
  });
};

}  // namespace orvane
