#pragma once

#include <QCoroTask>

#include "core/src/orchestration/recording_facts.h"
#include "core/src/voice/speech_text_envelope.h"

namespace orvane {

// A dictation, from the first press to delivered text. It reports through the RecordingHost.
class VoiceInputSession {
 public:
  virtual ~VoiceInputSession() = default;

  // A recognition run (recording or processing) is under way.
  virtual bool isRunInProgress() const = 0;
  // The microphone capture is open.
  virtual bool holdsCapture() const = 0;

  // Answers whether the dictation started.
  virtual QCoro::Task<bool> start(RecordingStartFacts facts) = 0;
  // Ends the recording after its tail and goes on to process it; returns at once.
  virtual void stop() = 0;
  // Abandons the run, if any.
  virtual QCoro::Task<void> cancel() = 0;
  // Ends the dictation for quit and keeps what was said: a recording is stopped, and a
  // recording whose processing has not saved it yet is taken from that processing; either is
  // stored as a dictation to transcribe again (one too short or empty is discarded). A run
  // whose record is being saved is left to finish. Completes once the record is written.
  virtual QCoro::Task<void> keepForShutdown() = 0;
  // Completes when the run in progress has its outcome (at once when none runs).
  virtual QCoro::Task<void> runFinished() = 0;
  // Recognises a kept recording again with the recogniser chosen now, as a dictation would be
  // (the same time limit), and polishes the text. Fails as a dictation's recognition fails;
  // the texts are empty when no speech was recognised.
  virtual QCoro::Task<SpeechTextEnvelope> transcribeRecording(QString path,
                                                              RecordingStartFacts facts) = 0;
};

}  // namespace orvane
