#pragma once

#include "core/src/meeting/meeting_stop_outcome.h"
#include "core/src/orchestration/collaborator_values.h"
#include "core/src/orchestration/shared.h"

namespace orvane {

// What stopping a meeting gave: the outcome and, when a recording is kept, that recording.
// `recorded` carries the recording for the meeting workflow. `failed` carries one when the
// capture could not be stopped but left a file worth keeping: the coordinator stores it as a
// failed meeting, as it does at shutdown, so that the audio is not lost.
struct MeetingStopReport {
  MeetingStopOutcome outcome = MeetingStopOutcome::failed;
  Shared<MeetingRecording> recording;

  bool operator==(const MeetingStopReport&) const = default;
};

}  // namespace orvane
