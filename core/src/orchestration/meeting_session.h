#pragma once

#include <QCoroTask>

#include "core/src/meeting/meeting_stop_report.h"
#include "core/src/orchestration/collaborator_values.h"
#include "core/src/orchestration/shared.h"

namespace orvane {

// A meeting recording: microphone and, where permitted, system audio. It reports through the
// RecordingHost.
class MeetingSession {
 public:
  virtual ~MeetingSession() = default;

  // The microphone capture is open.
  virtual bool holdsCapture() const = 0;

  // Answers whether the meeting started.
  virtual QCoro::Task<bool> start() = 0;
  // Stops the recording. Outcome recorded carries the kept recording for the workflow;
  // discarded recordings are deleted and the user told. Outcome failed may carry the file a
  // failed capture stop left behind, to be stored as a failed meeting.
  virtual QCoro::Task<MeetingStopReport> stop() = 0;
  // Pauses a recording meeting, resumes a paused one.
  virtual void togglePause() = 0;
  virtual QCoro::Task<void> cancel() = 0;
  // Stops a running recording for quit; answers it when it is worth keeping.
  virtual QCoro::Task<Shared<MeetingRecording>> finalizeForShutdown() = 0;
};

}  // namespace orvane
