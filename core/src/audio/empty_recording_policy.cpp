/*
 * Decides whether a meeting is dropped for having no audio frames and formats the log line for it;
 * an unknown frame count keeps the meeting.
 */
#include "core/src/audio/empty_recording_policy.h"

#include "core/src/audio/audio_discard_reason.h"

namespace orvane {

bool EmptyRecordingPolicy::discardsMeeting(std::optional<int64_t> frameCount,
                                           bool emptyUploadAllowed) {
  return frameCount && *frameCount < 1 && !emptyUploadAllowed;
}

QString EmptyRecordingPolicy::logLine(Duration duration) {
  return QStringLiteral("Lumeth MeetingDiscarded reason=empty_recording, audio=") +
         discardedAudioSeconds(duration);
}

}  // namespace orvane
