#pragma once

#include <QProcessEnvironment>
#include <optional>

#include "core/src/util/instant.h"

namespace orvane {

// The longest a meeting may record, from "LUMETH_MEETING_MAX_MINUTES" (180 minutes by
// default). None means no limit.
struct MeetingDurationLimit {
  static constexpr double kDefaultMinutes = 180;

  // The variable trimmed and read as a decimal number (an exponent allowed); absent,
  // unreadable or not a number gives the default. "inf" reads as no limit.
  static std::optional<Duration> resolve(const QProcessEnvironment& environment);
  // Not a number gives 180 minutes; zero, negative, infinite or beyond what a Duration holds
  // gives no limit; fractions of minutes are kept, to the nearest microsecond.
  static std::optional<Duration> fromMinutes(double minutes);
  // False without a limit.
  static bool isReached(Duration elapsed, std::optional<Duration> limit);
};

}  // namespace orvane
