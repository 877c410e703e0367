#pragma once

#include <QCoroTask>
#include <QStringList>

#include "core/src/meeting/meeting_minutes_template.h"
#include "core/src/orchestration/recording_facts.h"

namespace orvane {

// What happens to a recorded meeting: its record, transcription and minutes.
class MeetingWorkflow {
 public:
  virtual ~MeetingWorkflow() = default;

  // Inserts the meeting's record and starts its transcription; completes once queued.
  virtual QCoro::Task<void> enqueue(Shared<MeetingRecording> recording,
                                    MeetingEnqueueFacts facts) = 0;
  // Generates titles for meetings without a usable one; answers how many were filled.
  virtual QCoro::Task<int> backfillMissingMeetingTitles() = 0;
  // Transcribes a meeting record again; answers whether it was retried.
  virtual QCoro::Task<bool> retryTranscription(QString recordId, QStringList keyTerms,
                                               bool speakerLabels, bool streaming) = 0;
  // Writes a meeting record's minutes again with these options; answers whether it was retried.
  virtual QCoro::Task<bool> retryMinutes(QString recordId, QString customInstructions,
                                         QString customTemplate,
                                         MeetingMinutesTemplate minutesTemplate) = 0;
};

}  // namespace orvane
