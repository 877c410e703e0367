#pragma once

#include <QString>
#include <optional>

#include "core/src/ports/port_enums.h"
#include "core/src/shortcuts/shortcut_enums.h"
#include "core/src/util/localized_message.h"

namespace orvane {

// Why a chord was refused. `rejectionReason` is set only for `reserved`: the display name of
// the refused chord. The screens turn the failure into a message by key and arguments.
struct ShortcutValidationFailure {
  ShortcutValidationError error = ShortcutValidationError::unsupportedShape;
  std::optional<QString> rejectionReason;
  HostPlatform platform = HostPlatform::other;

  bool operator==(const ShortcutValidationFailure&) const = default;

  // The message-table key for the error on the failure's platform.
  QString messageKey() const;
  // "rejectionReason" (empty when absent) for `reserved`; nothing otherwise.
  LocalizedArgs messageArgs() const;
  LocalizedMessage message() const { return LocalizedMessage::keyed(messageKey(), messageArgs()); }
};

}  // namespace orvane
