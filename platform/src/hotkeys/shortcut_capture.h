#pragma once

#include <optional>
#include <variant>

#include "platform/src/hotkeys/shortcut_validation_error.h"
#include "platform/src/keys/chord.h"
#include "platform/src/keys/physical_key.h"

namespace orvane::platform {

enum class ShortcutCaptureEventKind { keyDown, keyUp, modifierChange, cancelled };

// One key or modifier change seen while a chord is being captured.
struct ShortcutCaptureEvent {
  ShortcutCaptureEventKind kind = ShortcutCaptureEventKind::keyDown;
  std::optional<PhysicalKey> key;
  ModifierSet modifiers;  // the plain modifiers of the event's flags, never Fn
  bool isRepeat = false;

  bool operator==(const ShortcutCaptureEvent&) const = default;
};

// The user gave up: Escape, or a click elsewhere.
struct ShortcutCaptureCancelled {
  bool operator==(const ShortcutCaptureCancelled&) const = default;
};

// How a capture ended: a complete chord, a gesture that can never be a chord, or a cancel.
using ShortcutCaptureOutcome =
    std::variant<Chord, ShortcutValidationError, ShortcutCaptureCancelled>;

}  // namespace orvane::platform

namespace orvane {

template <>
struct WireNames<platform::ShortcutCaptureEventKind> {
  static constexpr std::string_view type = "ShortcutCaptureEventKind";
  static constexpr auto table = std::to_array<WireName<platform::ShortcutCaptureEventKind>>({
      {platform::ShortcutCaptureEventKind::keyDown, "keyDown"},
      {platform::ShortcutCaptureEventKind::keyUp, "keyUp"},
      {platform::ShortcutCaptureEventKind::modifierChange, "modifierChange"},
      {platform::ShortcutCaptureEventKind::cancelled, "cancelled"},
  });
};

}  // namespace orvane
