#pragma once

#include <QCoroTask>

#include "core/src/ports/speech_recognition_result.h"

namespace orvane {

// One recognition run of a dictation, started with the recording and driven by the voice
// input session: `finish` once recording has stopped, `cancel` to abandon it; `task` gives the
// recognised text or the run's failure.
class VoiceRecognitionRun {
 public:
  virtual ~VoiceRecognitionRun() = default;

  // The run's outcome; may be awaited any number of times.
  virtual QCoro::Task<SpeechRecognitionResult> task() = 0;
  // Recording has stopped: no more audio comes. Later calls do nothing.
  virtual QCoro::Task<void> finish() = 0;
  // Ends the run as cancelled unless it has already ended.
  virtual QCoro::Task<void> cancel() = 0;
};

}  // namespace orvane
