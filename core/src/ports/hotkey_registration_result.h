#pragma once

#include <QString>
#include <optional>

#include "core/src/ports/port_enums.h"
#include "core/src/shortcuts/shortcut_enums.h"

namespace orvane {

// The outcome of registering one intent's chord. `detail` is a short reason word
// ("empty_key", "missing_result", ...); `platformCode` the platform's own error code.
struct HotkeyRegistrationResult {
  ShortcutIntent intent = ShortcutIntent::voiceInput;
  HotkeyRegistrationStatus status = HotkeyRegistrationStatus::unknownFailure;
  std::optional<QString> detail;
  std::optional<qint64> platformCode;

  bool operator==(const HotkeyRegistrationResult&) const = default;
};

}  // namespace orvane
