#pragma once

#include <optional>

#include "core/src/util/instant.h"

namespace orvane {

// The countdown of the sign-in screen's "send again".
struct ResendCooldown {
  // Whole seconds, rounded up, until a new login code may be requested; 0 when there is no such
  // time or it has come.
  static qint64 remainingSeconds(std::optional<Instant> resendAllowedAt, Instant now);
};

}  // namespace orvane
