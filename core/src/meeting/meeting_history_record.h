#pragma once

#include "core/src/history/history_record.h"
#include "core/src/meeting/meeting_minutes_generation_options.h"
#include "core/src/meeting/meeting_recording.h"
#include "core/src/util/instant.h"

namespace orvane {

// The history record of a recorded meeting: its audio and duration, the minutes options it will
// be summarised with, minutes not started. The transcription status is left to the caller.
HistoryRecord meetingHistoryRecord(const MeetingRecording& recording, Instant createdAt,
                                   const MeetingMinutesGenerationOptions& minutesOptions);

// The record of a meeting that was still recording when the application quit or its capture
// failed to stop: the meeting's record with its transcription failed as interrupted.
HistoryRecord interruptedMeetingHistoryRecord(
    const MeetingRecording& recording, Instant createdAt,
    const MeetingMinutesGenerationOptions& minutesOptions);

}  // namespace orvane
