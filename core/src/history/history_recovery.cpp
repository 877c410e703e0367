#include "core/src/history/history_recovery.h"

namespace orvane {

HistoryRecoveryOutcome recoverInterruptedWork(const QList<HistoryRecord>& records) {
  HistoryRecoveryOutcome outcome{records, false};
  for (HistoryRecord& record : outcome.records) {
    // A dictation is `transcribing` only while a failed one is transcribed again.
    if (record.meetingTranscriptionStatus == MeetingTranscriptionStatus::transcribing) {
      record.meetingTranscriptionStatus = MeetingTranscriptionStatus::failed;
      record.meetingTranscriptionError = QStringLiteral("meetingTranscriptionInterruptedMessage");
      outcome.changed = true;
    }
    if (!record.isMeeting())
      continue;
    if (record.meetingMinutesStatus == MeetingMinutesStatus::generating) {
      record.meetingMinutesStatus = MeetingMinutesStatus::failed;
      record.meetingMinutesError = QStringLiteral("meetingMinutesInterruptedMessage");
      outcome.changed = true;
    }
  }
  return outcome;
}

}  // namespace orvane
