#include "core/src/voice/failed_dictation.h"

namespace orvane {

HistoryRecord failedDictationRecord(const QString& audioPath, double durationSeconds,
                                    Instant createdAt, const QString& failure) {
  HistoryRecord record;
  record.createdAt = createdAt;
  record.mode = RecordingMode::singleSpeaker;
  record.audioFilePath = audioPath;
  record.audioDurationSeconds = durationSeconds;
  record.meetingTranscriptionStatus = MeetingTranscriptionStatus::failed;
  record.meetingTranscriptionError = failure;
  return record;
}

QString storedFailureText(const LocalizedMessage& message) {
  if (!message.isKeyed())
    return message.literalText.value_or(QString());
  return message.args.isEmpty() ? *message.messageKey : QString();
}

}  // namespace orvane
