/*
 * Turns the time a resend is allowed into whole seconds left to wait.
 */
#include "core/src/auth/resend_cooldown.h"

namespace orvane {

qint64 ResendCooldown::remainingSeconds(std::optional<Instant> resendAllowedAt, Instant now) {
  if (!resendAllowedAt || *resendAllowedAt <= now)
    return 0;
  // Rounding up keeps the wait from ending early: 1.2 seconds left answers 2.
  return std::chrono::ceil<std::chrono::seconds>(*resendAllowedAt - now).count();
}

}  // namespace orvane
