#pragma once

#include <QList>
#include <optional>

#include "core/src/shortcuts/key_cap_token.h"
#include "core/src/shortcuts/native_shortcut_state.h"
#include "core/src/shortcuts/shortcut_enums.h"

namespace orvane {

// The native table's answer to binding a chord reference: the new state, and when the chord
// was refused, why and the key caps of the refused chord.
struct NativeSetChordResult {
  bool applied = false;
  NativeShortcutState state;
  std::optional<NativeShortcutError> error;
  QList<KeyCapToken> displayTokens;

  bool operator==(const NativeSetChordResult&) const = default;
};

}  // namespace orvane
