#include "core/src/history/history_recovery.h"

#include "core/src/history/transcription_failure.h"

namespace orvane {

HistoryRecoveryOutcome recoverInterruptedWork(const QList<HistoryRecord>& records) {
  HistoryRecoveryOutcome outcome{records, false};
  for (HistoryRecord& record : outcome.records) {
    // A dictation is `transcribing` only while a failed one is transcribed again.
    if (record.meetingTranscriptionStatus == MeetingTranscriptionStatus::transcribing) {
      record = withTranscriptionFailure(std::move(record),
                                        QStringLiteral("meetingTranscriptionInterruptedMessage"));
      outcome.changed = true;
    }
    if (!record.isMeeting())
      continue;
    // Earlier versions turned a failed second transcription of a meeting into a failed meeting
    // with its minutes not started, while its transcript and minutes stayed in the file.
    if (record.meetingTranscriptionStatus == MeetingTranscriptionStatus::failed &&
        holdsMeetingTranscript(record)) {
      record.meetingTranscriptionStatus = MeetingTranscriptionStatus::completed;
      if (record.meetingMinutesStatus == MeetingMinutesStatus::notStarted &&
          (!record.summary.trimmed().isEmpty() || !record.todos.isEmpty()))
        record.meetingMinutesStatus = MeetingMinutesStatus::completed;
      outcome.changed = true;
    }
    if (record.meetingMinutesStatus == MeetingMinutesStatus::generating) {
      record.meetingMinutesStatus = MeetingMinutesStatus::failed;
      record.meetingMinutesError = QStringLiteral("meetingMinutesInterruptedMessage");
      outcome.changed = true;
    }
  }
  return outcome;
}

}  // namespace orvane
