#pragma once

#include "core/src/ports/port_enums.h"
#include "core/src/util/instant.h"

namespace orvane {

// Whether a finished recording is long enough to process.
struct AudioDurationPolicy {
  // A meeting needs at least 5 s, a dictation at least 400 ms (both inclusive).
  static bool isLongEnough(Duration duration, RecordingMode mode);
  // A recorded interval of a meeting counts from 400 ms.
  static bool isSegmentUsable(Duration duration);
};

}  // namespace orvane
