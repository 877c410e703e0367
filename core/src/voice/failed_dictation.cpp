/*
 * Fills a history record with what is known about a failed dictation and passes failure messages
 * on to the shared stored-message form.
 */
#include "core/src/voice/failed_dictation.h"

#include "core/src/history/stored_message.h"

namespace orvane {

HistoryRecord failedDictationRecord(const QString& audioPath, double durationSeconds,
                                    Instant createdAt, const QString& failure) {
  HistoryRecord record;
  record.createdAt = createdAt;
  record.mode = RecordingMode::singleSpeaker;
  record.audioFilePath = audioPath;
  record.audioDurationSeconds = durationSeconds;
  // A dictation uses the meeting transcription fields for its status and error too; members not
  // assigned here keep HistoryRecord's defaults.
  record.meetingTranscriptionStatus = MeetingTranscriptionStatus::failed;
  record.meetingTranscriptionError = failure;
  return record;
}

QString storedFailureText(const LocalizedMessage& message) {
  return storedMessageText(message);
}

}  // namespace orvane
