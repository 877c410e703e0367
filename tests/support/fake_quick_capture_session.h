/*
 * Walks a quick capture through processing, recording, processing and idle, telling the
 * RecordingHost at each step. `busy` spans an accepted start to the end of stop() or cancel(), and
 * `recording` covers the part that stop() can end. `presenting` outlasts both, since the
 * completion stays up until it is dismissed or cancelled.
 */
#pragma once

#include "core/src/orchestration/collaborator_hooks.h"
#include "core/src/orchestration/quick_capture_session.h"
#include "core/src/orchestration/recording_host.h"
#include "tests/support/call_log.h"
#include "tests/support/fake_answers.h"

namespace orvane::test {

// A quick capture that reports through its host as the real one does: start shows processing,
// then records; stop processes (holdable) and presents a capture completion.
class FakeQuickCaptureSession final : public QuickCaptureSession {
 public:
  FakeQuickCaptureSession(CallLog& log, RecordingHost& host, QuickCaptureHooks hooks)
      : hooks(std::move(hooks)), host_(host), log_(log) {}

  bool isBusy() const override { return busy; }
  bool isRecording() const override { return recording; }
  bool isPresenting() const override { return presenting; }

  QCoro::Task<void> start(RecordingStartFacts facts) override {
    log_.add(QStringLiteral("quickCapture.start"));
    // Kept before the check below, so refused starts are listed too.
    startedWith << facts;
    if (busy || host_.isShuttingDown() || isActiveWork(host_.state()->recorderState))
      co_return;
    // Set before the wait, so a second start() arriving meanwhile is refused.
    busy = true;
    presenting = true;
    host_.setRecorderState(RecorderProcessing{});
    co_await startOutcome.pass();
    host_.setActiveRecordingMode(RecordingMode::singleSpeaker);
    host_.setRecorderState(RecorderRecording{RecordingMode::singleSpeaker});
    host_.showOverlay(OverlayListening{RecordingMode::singleSpeaker});
    recording = true;
  }
  QCoro::Task<void> stop() override {
    log_.add(QStringLiteral("quickCapture.stop"));
    if (!recording)
      co_return;
    // Cleared before the wait, so a second stop() returns at once instead of completing the
    // capture twice.
    recording = false;
    host_.setRecorderState(RecorderProcessing{});
    host_.showOverlay(OverlayProcessing{});
    co_await stopOutcome.pass();
    // `presenting` stays true, because the completion shown below is still on screen.
    busy = false;
    host_.setActiveRecordingMode(std::nullopt);
    host_.setRecorderState(RecorderIdle{});
    host_.showOverlay(overlayCaptureCompleted(CaptureCompletion{.title = QStringLiteral("milk")}));
  }
  QCoro::Task<void> cancel() override {
    log_.add(QStringLiteral("quickCapture.cancel"));
    // The two parts are undone separately. After a finished stop(), `busy` is false and
    // `presenting` true, so cancelling hides the overlay but leaves the host's mode and recorder
    // state alone, which may by then belong to another recording.
    if (busy) {
      host_.setActiveRecordingMode(std::nullopt);
      host_.setRecorderState(RecorderIdle{});
    }
    if (presenting) {
      host_.hideOverlay();
      host_.setLivePreviewText(QString());
    }
    busy = recording = presenting = false;
    co_await cancelOutcome.pass();
  }
  void dismissPresentation() override {
    log_.add(QStringLiteral("quickCapture.dismissPresentation"));
    // Makes no host call; the overlay stays as it is.
    presenting = false;
  }
  void markPresenting() override { presenting = true; }

  QuickCaptureHooks hooks;
  bool busy = false;
  bool recording = false;
  bool presenting = false;
  QList<RecordingStartFacts> startedWith;
  FakeOutcome startOutcome;
  FakeOutcome stopOutcome;
  FakeOutcome cancelOutcome;

 private:
  RecordingHost& host_;
  CallLog& log_;
};

}  // namespace orvane::test
