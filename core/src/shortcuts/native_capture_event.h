#pragma once

#include <QList>
#include <variant>

#include "core/src/shortcuts/key_cap_token.h"
#include "core/src/shortcuts/native_shortcut_state.h"
#include "core/src/shortcuts/shortcut_enums.h"

namespace orvane {

// The native capture bound a chord to the intent; `state` is the table afterwards.
struct NativeCaptureCommitted {
  ShortcutIntent intent = ShortcutIntent::voiceInput;
  NativeShortcutState state;

  bool operator==(const NativeCaptureCommitted&) const = default;
};

// The native capture refused the pressed chord.
struct NativeCaptureRejected {
  ShortcutIntent intent = ShortcutIntent::voiceInput;
  NativeShortcutError error = NativeShortcutError::unsupportedKey;
  QList<KeyCapToken> displayTokens;

  bool operator==(const NativeCaptureRejected&) const = default;
};

// The native capture ended without a chord.
struct NativeCaptureCancelled {
  bool operator==(const NativeCaptureCancelled&) const = default;
};

// One outcome of a capture run by the native shortcut table.
using NativeCaptureEvent =
    std::variant<NativeCaptureCommitted, NativeCaptureRejected, NativeCaptureCancelled>;

}  // namespace orvane
