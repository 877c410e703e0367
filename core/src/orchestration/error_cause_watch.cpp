/*
 * Decides when a raised error message can be withdrawn, by requiring its cause to be seen holding
 * before it is seen gone.
 */
#include "core/src/orchestration/error_cause_watch.h"

namespace orvane {

void ErrorCauseWatch::raised(const std::optional<LocalizedMessage>& message,
                             const CauseReading& now) {
  cause_ = message ? errorCauseOf(*message) : std::nullopt;
  seenHolding_ = cause_ && causeStanding(*cause_, now) == CauseStanding::holds;
}

bool ErrorCauseWatch::causeGone(const CauseReading& now) {
  if (!cause_)
    return false;
  switch (causeStanding(*cause_, now)) {
    case CauseStanding::holds:
      seenHolding_ = true;
      return false;
    case CauseStanding::gone:
      // The cause stays watched here, so a later reading that sees it hold can still arm the
      // withdrawal.
      if (!seenHolding_)
        return false;
      cause_.reset();
      seenHolding_ = false;
      return true;
    case CauseStanding::untold:
      return false;
  }
  return false;
}

}  // namespace orvane
