#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "core/src/util/instant.h"

namespace orvane {

// Meetings whose recording holds no audio frames at all.
struct EmptyRecordingPolicy {
  // True only when the frame count is known, below 1, and empty uploads are not allowed.
  static bool discardsMeeting(std::optional<int64_t> frameCount, bool emptyUploadAllowed);
  // "Lumeth MeetingDiscarded reason=empty_recording, audio=0.00s"
  static QString logLine(Duration duration);
};

}  // namespace orvane
