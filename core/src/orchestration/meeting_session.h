#pragma once

#include <QCoroTask>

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
  // Stops the recording; answers it when it was kept (outcome recorded), else an unset handle
  // (discarded recordings are deleted and the user told).
  virtual QCoro::Task<Shared<MeetingRecording>> stop() = 0;
  // Pauses a recording meeting, resumes a paused one.
  virtual void togglePause() = 0;
  virtual QCoro::Task<void> cancel() = 0;
  // Stops a running recording for quit; answers it when it is worth keeping.
  virtual QCoro::Task<Shared<MeetingRecording>> finalizeForShutdown() = 0;
};

}  // namespace orvane
