/*
 * Settles what a record looks like after its transcription failed. The error is stored in either
 * case; whether the record still holds meeting text decides the status and whether the minutes are
 * reset.
 */
#include "core/src/history/transcription_failure.h"

#include <algorithm>

#include "core/src/text/text_trimming.h"

namespace orvane {

namespace {

bool isBlank(const QString& text) {
  return trimWhitespaceAndNewlines(text).isEmpty();
}

}  // namespace

bool holdsMeetingTranscript(const HistoryRecord& record) {
  if (!record.isMeeting())
    return false;
  return !isBlank(record.rawTranscript) || !isBlank(record.cleanedTranscript) ||
         std::any_of(record.segments.cbegin(), record.segments.cend(),
                     [](const SpeakerSegment& segment) { return !isBlank(segment.text); });
}

HistoryRecord withTranscriptionFailure(HistoryRecord record, const QString& error) {
  record.meetingTranscriptionError = error;
  if (holdsMeetingTranscript(record)) {
    record.meetingTranscriptionStatus = MeetingTranscriptionStatus::completed;
    return record;
  }
  // Records that are not meetings also end here, whatever text they hold, since
  // holdsMeetingTranscript is false for them; their minutes fields are left alone.
  record.meetingTranscriptionStatus = MeetingTranscriptionStatus::failed;
  if (record.isMeeting()) {
    record.meetingMinutesStatus = MeetingMinutesStatus::notStarted;
    record.meetingMinutesError.clear();
  }
  return record;
}

}  // namespace orvane
