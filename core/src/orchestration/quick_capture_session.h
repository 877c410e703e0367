#pragma once

#include <QCoroTask>

#include "core/src/orchestration/recording_facts.h"

namespace orvane {

// A quick capture: a short recording that becomes a note, a task, a reminder or a question for
// the agent. It reports through the RecordingHost.
class QuickCaptureSession {
 public:
  virtual ~QuickCaptureSession() = default;

  // From start until the capture ends or is cancelled.
  virtual bool isBusy() const = 0;
  // The microphone records.
  virtual bool isRecording() const = 0;
  // Its processing or completion presentation is on the overlay and not dismissed.
  virtual bool isPresenting() const = 0;

  // Starts a capture (refusing by itself when it cannot); failures stay inside the session.
  virtual QCoro::Task<void> start(RecordingStartFacts facts) = 0;
  // Ends the recording; completes when the entry is resolved and saved.
  virtual QCoro::Task<void> stop() = 0;
  virtual QCoro::Task<void> cancel() = 0;
  virtual void dismissPresentation() = 0;
  // Another party (an agent action's entry) put a completion on the overlay for it.
  virtual void markPresenting() = 0;
};

}  // namespace orvane
