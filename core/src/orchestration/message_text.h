#pragma once

#include <QString>

#include "core/src/util/localized_message.h"

namespace orvane {

// The text form of a message in logs and state text forms: its key, else its literal text,
// else empty. Never the resolved text (that may hold the user's words).
inline QString messageTextForm(const LocalizedMessage& message) {
  if (message.messageKey)
    return *message.messageKey;
  return message.literalText.value_or(QString());
}

}  // namespace orvane
