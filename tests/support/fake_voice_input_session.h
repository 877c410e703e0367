/*
 * Walks a dictation through its states and reports them to the RecordingHost, with no audio behind
 * it. start() opens run_ and sets recording_. stop() clears recording_ but leaves run_ open, so
 * the run lasts until finishProcessing(), cancel() or keepForShutdown() closes it through
 * endRun(). runFinished() waits for that moment.
 */
#pragma once

#include <optional>

#include "core/src/orchestration/collaborator_hooks.h"
#include "core/src/orchestration/recording_host.h"
#include "core/src/orchestration/voice_input_session.h"
#include "core/src/util/async_latch.h"
#include "tests/support/call_log.h"
#include "tests/support/fake_answers.h"

namespace orvane::test {

// A dictation that reports through its host as the real one does, without audio: start
// records (mode, recorder state, overlay), stop turns to processing, and the test ends the
// processing with finishProcessing(). A run that is never finished never has an outcome.
class FakeVoiceInputSession final : public VoiceInputSession {
 public:
  FakeVoiceInputSession(CallLog& log, RecordingHost& host, VoiceInputHooks hooks)
      : hooks(std::move(hooks)), host_(host), log_(log) {}

  bool isRunInProgress() const override { return run_.has_value(); }
  bool holdsCapture() const override { return recording_; }

  QCoro::Task<bool> start(RecordingStartFacts facts) override {
    log_.add(QStringLiteral("voiceInput.start"));
    startedWith << facts;
    // The host and run_ are untouched up to here, so a start that is held, fails or is refused
    // changes neither, though it is already logged and listed in startedWith.
    co_await startOutcome.pass();
    if (refuseStart)
      co_return false;
    run_ = AsyncLatch();
    recording_ = true;
    host_.setActiveRecordingMode(RecordingMode::singleSpeaker);
    host_.setRecorderState(RecorderRecording{RecordingMode::singleSpeaker});
    host_.showOverlay(OverlayListening{RecordingMode::singleSpeaker});
    co_return true;
  }
  void stop() override {
    log_.add(QStringLiteral("voiceInput.stop"));
    // From here holdsCapture() is false while isRunInProgress() stays true.
    recording_ = false;
    host_.setActiveRecordingMode(std::nullopt);
    host_.setRecorderState(RecorderProcessing{});
    host_.showOverlay(OverlayProcessing{});
  }
  QCoro::Task<void> cancel() override {
    log_.add(QStringLiteral("voiceInput.cancel"));
    recording_ = false;
    // Clears only the mode that start() sets; a different mode active on the same host is left
    // alone.
    if (host_.activeRecordingMode() == RecordingMode::singleSpeaker)
      host_.setActiveRecordingMode(std::nullopt);
    host_.setRecorderState(RecorderIdle{});
    host_.hideOverlay();
    // Ends the run before the wait, so a held cancelOutcome delays the caller of cancel() but not
    // those waiting in runFinished().
    endRun();
    co_await cancelOutcome.pass();
  }
  QCoro::Task<void> keepForShutdown() override {
    log_.add(QStringLiteral("voiceInput.keepForShutdown"));
    // Waits first, unlike cancel(): while keepOutcome is held, the recording and the run stay as
    // they are.
    co_await keepOutcome.pass();
    // Must be read before recording_ is cleared. After stop() only processing is left, so
    // keptAtQuit is not set.
    if (recording_)
      keptAtQuit = true;
    recording_ = false;
    if (host_.activeRecordingMode() == RecordingMode::singleSpeaker)
      host_.setActiveRecordingMode(std::nullopt);
    host_.setRecorderState(RecorderIdle{});
    endRun();
  }
  QCoro::Task<void> runFinished() override {
    log_.add(QStringLiteral("voiceInput.runFinished"));
    // With no run open this finishes at once. The latch is copied into the coroutine because
    // endRun() empties run_ while the waiter is suspended.
    if (run_) {
      const AsyncLatch run = *run_;
      co_await run.wait();
    }
  }

  QCoro::Task<SpeechTextEnvelope> transcribeRecording(QString path,
                                                      RecordingStartFacts facts) override {
    log_.add(QStringLiteral("voiceInput.transcribeRecording"));
    transcribedPaths << path;
    transcribedWith << facts;
    co_await transcribeOutcome.pass();
    co_return transcribed;
  }

  // The processing ends: the text was delivered.
  void finishProcessing() {
    // The host is updated before the run ends, so whoever resumes from runFinished() finds the
    // recorder idle.
    host_.setRecorderState(RecorderIdle{});
    host_.showOverlay(OverlayInserted{});
    endRun();
  }

  VoiceInputHooks hooks;
  QList<RecordingStartFacts> startedWith;
  bool refuseStart = false;
  FakeOutcome startOutcome;
  FakeOutcome cancelOutcome;
  FakeOutcome keepOutcome;
  // keepForShutdown found a recording to keep.
  bool keptAtQuit = false;
  // What transcribeRecording answers (or how it fails).
  SpeechTextEnvelope transcribed;
  FakeOutcome transcribeOutcome;
  QStringList transcribedPaths;
  QList<RecordingStartFacts> transcribedWith;

 private:
  void endRun() {
    // run_ is emptied before the latch is set, so code that it wakes sees no run in progress.
    // Without an open run this does nothing, which lets cancel() be called when idle.
    if (auto run = std::exchange(run_, std::nullopt))
      run->set();
  }

  RecordingHost& host_;
  CallLog& log_;
  bool recording_ = false;
  std::optional<AsyncLatch> run_;
};

}  // namespace orvane::test
