/*
 * Plays a meeting recording for tests: calls go into the shared CallLog and show up in the
 * RecordingHost as mode, recorder and overlay changes. start() turns capture on, togglePause()
 * flips between recording and paused, and stop(), cancel() and finalizeForShutdown() turn capture
 * off through end(). Without a running capture, these four log the call but leave the host alone.
 */
#pragma once

#include "core/src/orchestration/collaborator_hooks.h"
#include "core/src/orchestration/meeting_session.h"
#include "core/src/orchestration/recording_host.h"
#include "tests/support/call_log.h"
#include "tests/support/fake_answers.h"
#include "tests/support/opaque_values.h"

namespace orvane::test {

// A meeting that reports through its host as the real one does, without audio. A stopped
// recording is kept unless `discardRecording` is set (too short, no speech), or handed back
// as the leftover of a failed stop with `stopFailsKeepingRecording`.
class FakeMeetingSession final : public MeetingSession {
 public:
  FakeMeetingSession(CallLog& log, RecordingHost& host, MeetingHooks hooks)
      : hooks(std::move(hooks)), host_(host), log_(log) {}

  bool holdsCapture() const override { return capturing_; }

  QCoro::Task<bool> start() override {
    log_.add(QStringLiteral("meeting.start"));
    co_await startOutcome.pass();
    // Refusal is decided before any state changes, so a refused start leaves holdsCapture() false
    // and the host untouched.
    if (refuseStart)
      co_return false;
    capturing_ = true;
    host_.setActiveRecordingMode(RecordingMode::multiSpeaker);
    host_.setRecorderState(RecorderRecording{RecordingMode::multiSpeaker});
    host_.showOverlay(OverlayListening{RecordingMode::multiSpeaker});
    co_return true;
  }
  QCoro::Task<MeetingStopReport> stop() override {
    log_.add(QStringLiteral("meeting.stop"));
    if (!capturing_)
      co_return MeetingStopReport{};
    end();
    // This flag is tested first: with `discardRecording` also set, the report is still `failed`
    // with the recording, and the overlay is not hidden.
    if (stopFailsKeepingRecording) {
      host_.setRecorderState(RecorderIdle{});
      co_return MeetingStopReport{MeetingStopOutcome::failed, recording};
    }
    if (discardRecording) {
      host_.setRecorderState(RecorderIdle{});
      host_.hideOverlay();
      co_return MeetingStopReport{MeetingStopOutcome::discardedTooShort, {}};
    }
    // The recorder state is not set to idle on this path. FakeMeetingWorkflow::enqueue() does that
    // when the recording is queued.
    co_return MeetingStopReport{MeetingStopOutcome::recorded, recording};
  }
  void togglePause() override {
    log_.add(QStringLiteral("meeting.togglePause"));
    if (!capturing_)
      return;
    // Pause is not stored here but read back from the host, so whatever last set the recorder
    // state decides which way the toggle goes.
    if (std::holds_alternative<RecorderPaused>(host_.state()->recorderState)) {
      host_.setRecorderState(RecorderRecording{RecordingMode::multiSpeaker});
      host_.showOverlay(OverlayListening{RecordingMode::multiSpeaker});
    } else {
      host_.setRecorderState(RecorderPaused{});
      host_.showOverlay(OverlayPaused{});
    }
  }
  QCoro::Task<void> cancel() override {
    log_.add(QStringLiteral("meeting.cancel"));
    if (capturing_) {
      end();
      host_.setRecorderState(RecorderIdle{});
    }
    co_await cancelOutcome.pass();
  }
  QCoro::Task<Shared<MeetingRecording>> finalizeForShutdown() override {
    log_.add(QStringLiteral("meeting.finalizeForShutdown"));
    // The outcome is awaited before `capturing_` is read, unlike in cancel(). A stop() that
    // completes during the wait therefore makes this answer an empty recording instead of handing
    // the same one over twice.
    co_await finalizeOutcome.pass();
    if (!capturing_)
      co_return Shared<MeetingRecording>();
    end();
    host_.setRecorderState(RecorderIdle{});
    co_return discardRecording ? Shared<MeetingRecording>() : Shared<MeetingRecording>(recording);
  }

  MeetingHooks hooks;
  Shared<MeetingRecording> recording = opaqueShared<MeetingRecording>();
  bool discardRecording = false;
  // The capture stop fails but leaves `recording` to keep as a failed meeting.
  bool stopFailsKeepingRecording = false;
  bool refuseStart = false;
  FakeOutcome startOutcome;
  FakeOutcome cancelOutcome;
  FakeOutcome finalizeOutcome;

 private:
  // Leaves the recorder state to the caller, because a recorded stop must not go idle here while
  // the other endings do.
  void end() {
    capturing_ = false;
    host_.setActiveRecordingMode(std::nullopt);
    host_.setInputLevel(0);
  }

  RecordingHost& host_;
  CallLog& log_;
  bool capturing_ = false;
};

}  // namespace orvane::test
