#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

#include "core/src/ports/port_enums.h"
#include "core/src/shortcuts/shortcut_enums.h"

namespace orvane {

// How one intent's chord fared in the last registration. `platformCode` is the platform's own
// error code when the native side gives one.
struct HotkeyIntentStatus {
  ShortcutIntent intent = ShortcutIntent::voiceInput;
  HotkeyRegistrationStatus status = HotkeyRegistrationStatus::unknownFailure;
  std::optional<QString> detail;
  std::optional<qint64> platformCode;

  bool operator==(const HotkeyIntentStatus&) const = default;
};

}  // namespace orvane
