#pragma once

#include <variant>

#include "core/src/shortcuts/shortcut_enums.h"
#include "core/src/shortcuts/stored_chord.h"

namespace orvane {

// The capture recorded a chord (not validated yet).
struct ShortcutCaptureChord {
  StoredChord chord;
  bool operator==(const ShortcutCaptureChord&) const = default;
};

// The capture ended without a chord (Escape, a cancelled stream or the time-out).
struct ShortcutCaptureCancelled {
  bool operator==(const ShortcutCaptureCancelled&) const = default;
};

// The press can never be a chord (modifiers alone, Caps Lock).
struct ShortcutCaptureInvalid {
  ShortcutValidationError error = ShortcutValidationError::unsupportedShape;
  bool operator==(const ShortcutCaptureInvalid&) const = default;
};

// The one outcome of a chord capture.
using ShortcutCaptureOutcome =
    std::variant<ShortcutCaptureChord, ShortcutCaptureCancelled, ShortcutCaptureInvalid>;

}  // namespace orvane
