#pragma once

#include "core/src/ports/port_enums.h"

namespace orvane {

// Whether pasting into the foreground application was confirmed.
struct TextDeliveryResult {
  TextDeliveryOutcome outcome = TextDeliveryOutcome::failed;

  bool operator==(const TextDeliveryResult&) const = default;
};

}  // namespace orvane
