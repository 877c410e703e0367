#pragma once

#include <optional>

#include "core/src/orchestration/error_cause.h"

namespace orvane {

// Follows the cause of the error message the state carries, so that the message goes when its
// cause goes, not only at the next recording. The message goes only once a reading taken after
// it was raised saw the cause hold and a later one sees it gone: a reading from before the
// failure (a probe that had not yet noticed a sound server dying, a session not yet told that
// the service refused its token) never takes the message away.
class ErrorCauseWatch {
 public:
  // A new message (none: the message was cleared), with what is known at that moment.
  void raised(const std::optional<LocalizedMessage>& message, const CauseReading& now);
  // A newer reading: true when the message should go now. Forgets the cause then.
  bool causeGone(const CauseReading& now);

  std::optional<ErrorCause> cause() const { return cause_; }

 private:
  std::optional<ErrorCause> cause_;
  bool seenHolding_ = false;
};

}  // namespace orvane
