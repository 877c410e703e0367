/*
 * Finds the uncovered tail by joining the segment texts and cutting that prefix off: "abcd" with
 * segments "a" and "bc" leaves "d".
 */
#include "core/src/meeting/meeting_pending_text.h"

namespace orvane {

QString meetingPendingText(const MeetingTranscriptionProgress& progress) {
  if (progress.segments.isEmpty())
    return progress.text;
  QString covered;
  for (const SpeakerSegment& segment : progress.segments)
    covered += segment.text;
  if (!progress.text.startsWith(covered))
    return {};
  return progress.text.mid(covered.size());
}

}  // namespace orvane
