#pragma once

#include "core/src/util/instant.h"

namespace orvane {

class SettingsStore;

// Limits the record of "streaming_unavailable" to one a day, remembered in the setting
// "lumeth.meeting.streaming-unsupported-at.v1" (seconds since the epoch, millisecond precision).
class MeetingStreamingUnsupportedMarker {
 public:
  explicit MeetingStreamingUnsupportedMarker(SettingsStore& settings) : settings_(settings) {}

  // Whether a record is due at `now`; when it is, `now` is remembered. A remembered moment in
  // the future does not block.
  bool shouldRecord(Instant now);

 private:
  SettingsStore& settings_;
};

}  // namespace orvane
