/*
 * Builds the history record a meeting recording is stored as; the interrupted variant starts from
 * the ordinary record and only adds a failed transcription status and its error.
 */
#include "core/src/meeting/meeting_history_record.h"

namespace orvane {

HistoryRecord meetingHistoryRecord(const MeetingRecording& recording, Instant createdAt,
                                   const MeetingMinutesGenerationOptions& minutesOptions) {
  HistoryRecord record;
  record.createdAt = createdAt;
  record.mode = RecordingMode::multiSpeaker;
  record.audioFilePath = recording.path;
  // The count is in microseconds and is divided as a double to keep the fraction: 90,500,000 gives
  // 90.5.
  record.audioDurationSeconds = static_cast<double>(recording.duration.count()) / 1'000'000.0;
  record.meetingMinutesStatus = MeetingMinutesStatus::notStarted;
  record.meetingMinutesTemplate =
      meeting_minutes_template::rawValue(minutesOptions.minutesTemplate);
  // The sanitized texts are stored, not the raw ones, so the instructions are empty for the custom
  // template, while the template text is kept under whichever template is chosen.
  record.meetingMinutesCustomPrompt = minutesOptions.sanitizedCustomInstructions();
  record.meetingMinutesCustomTemplate = minutesOptions.sanitizedCustomTemplate();
  return record;
}

HistoryRecord interruptedMeetingHistoryRecord(
    const MeetingRecording& recording, Instant createdAt,
    const MeetingMinutesGenerationOptions& minutesOptions) {
  HistoryRecord record = meetingHistoryRecord(recording, createdAt, minutesOptions);
  record.meetingTranscriptionStatus = MeetingTranscriptionStatus::failed;
  record.meetingTranscriptionError = QStringLiteral("meetingTranscriptionInterruptedMessage");
  return record;
}

}  // namespace orvane
