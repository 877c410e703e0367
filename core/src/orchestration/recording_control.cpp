/*
 * Turns shortcuts and overlay actions into starts, stops, pauses and cancels of dictations,
 * meetings and quick captures. The choice depends on the active recording mode, the quick
 * capture's flags and the recorder state. Dictation and meeting starts pass startRefused and then
 * hold recordingStartPending while they wait, so a second press cannot begin another recording. A
 * stopped meeting goes on to the transcription workflow or, when that is not possible, into the
 * history as interrupted. After a wait the context is used only while its alive token is valid.
 */
#include "core/src/orchestration/recording_control.h"

#include "core/src/orchestration/orvane_toasts.h"
#include "core/src/util/detach.h"

namespace orvane {

namespace {

// Clears the coordinator's start guard when the start ends, unless the coordinator is gone.
class StartPending {
 public:
  // Does not look whether the flag is already set, so startRefused must have been asked first; a
  // nested guard would clear the flag of the outer one.
  explicit StartPending(CoordinatorContext& c) : c_(c), alive_(c.alive) {
    c_.recordingStartPending = true;
  }
  // Not copyable, because the end of a copy would lift the guard too early.
  StartPending(const StartPending&) = delete;
  StartPending& operator=(const StartPending&) = delete;
  // Runs on every way out of the start, exceptions included, so a failed start does not block the
  // next one.
  ~StartPending() {
    if (!alive_.expired())
      c_.recordingStartPending = false;
  }

 private:
  CoordinatorContext& c_;
  std::weak_ptr<const bool> alive_;
};

// Marks a meeting stop under way, from the press until its record is saved, so that shutdown
// can wait for it; a stop that overlaps another leaves the mark to the first.
class MeetingStopping {
 public:
  // With two overlapping stops, the first stores its latch and becomes the owner; the second finds
  // one there and leaves it, so its own end does not remove the mark.
  explicit MeetingStopping(CoordinatorContext& c) : c_(c), alive_(c.alive) {
    if (!c_.meetingStop) {
      c_.meetingStop = latch_;
      owner_ = true;
    }
  }
  MeetingStopping(const MeetingStopping&) = delete;
  MeetingStopping& operator=(const MeetingStopping&) = delete;
  // The context lets go of the latch before it is set, so whoever was waiting for it no longer
  // finds a stop under way. The latch is set even when the coordinator is gone.
  ~MeetingStopping() {
    if (owner_ && !alive_.expired())
      c_.meetingStop.reset();
    latch_.set();
  }

 private:
  CoordinatorContext& c_;
  std::weak_ptr<const bool> alive_;
  AsyncLatch latch_;
  bool owner_ = false;
};

bool isProcessing(const RecorderState& state) {
  return std::holds_alternative<RecorderProcessing>(state);
}

}  // namespace

// The toggles are coroutines that nobody awaits here, so each is detached and a failure ends in
// the log.
void RecordingControl::dispatchShortcutIntent(ShortcutIntent intent) {
  switch (intent) {
    case ShortcutIntent::voiceInput:
      detach(toggleSingleSpeakerRecording(), c_.log, QStringLiteral("dictation toggle failed"));
      return;
    case ShortcutIntent::meeting:
      detach(toggleMultiSpeakerRecording(), c_.log, QStringLiteral("meeting toggle failed"));
      return;
    case ShortcutIntent::quickCapture:
      detach(toggleQuickCapture(), c_.log, QStringLiteral("quick capture toggle failed"));
      return;
  }
}

// Leaves the active recording mode out; the toggles look at that before they start anything.
bool RecordingControl::startRefused() const {
  return c_.isShuttingDown || c_.quickCapture->isBusy() || c_.recordingStartPending;
}

// One shortcut with three effects: it ends a running dictation, pauses or resumes a running
// meeting, and otherwise starts a dictation unless something is still processing. A press during a
// pending start is dropped, not queued.
QCoro::Task<void> RecordingControl::toggleSingleSpeakerRecording() {
  if (c_.quickCapture->isBusy() || c_.isShuttingDown || c_.recordingStartPending)
    co_return;
  if (c_.activeRecordingMode == RecordingMode::singleSpeaker) {
    stopSingleSpeakerRecording();
  } else if (c_.activeRecordingMode == RecordingMode::multiSpeaker) {
    toggleMeetingPause();
  } else if (!isProcessing(c_.state()->recorderState)) {
    co_await startSingleSpeakerRecording();
  }
}

QCoro::Task<void> RecordingControl::toggleMultiSpeakerRecording() {
  // A busy quick capture is not tested here; startRefused turns the start down in that case, while
  // stopping a meeting stays possible.
  if (c_.isShuttingDown || c_.recordingStartPending)
    co_return;
  if (c_.activeRecordingMode == RecordingMode::multiSpeaker) {
    co_await stopMultiSpeakerRecording();
  } else if (c_.activeRecordingMode == RecordingMode::singleSpeaker) {
    host_.presentToast(OrvaneToasts::meetingBlockedByDictation(),
                       OrvaneToasts::kMeetingBlockedByDictationTime);
  } else if (!isProcessing(c_.state()->recorderState)) {
    co_await startMultiSpeakerRecording();
  }
}

QCoro::Task<void> RecordingControl::toggleQuickCapture() {
  QuickCaptureSession& capture = *c_.quickCapture;
  // An active answer comes first: the press brings its card back instead of starting a capture.
  // Only a capture that is recording goes before it, since that press has to stop it.
  if (c_.answers->hasActiveAnswer() && !capture.isRecording()) {
    c_.answers->presentActiveAnswer();
    syncAnswerOverlay();
    co_return;
  }
  const std::weak_ptr<const bool> alive = c_.alive;
  const CoordinatorStatePtr state = c_.state();
  // None of processing, paused and recording.
  const bool recorderFree = std::holds_alternative<RecorderIdle>(state->recorderState) ||
                            std::holds_alternative<RecorderFailed>(state->recorderState);
  if (capture.isRecording()) {
    co_await capture.stop();
  } else if (!capture.isBusy() && !c_.isShuttingDown && !c_.recordingStartPending && recorderFree) {
    RecordingStartFacts facts;
    facts.polishLevel = state->voiceInputPolishLevel;
    facts.keyTerms = host_.keytermSnapshot();
    facts.protectedTerms = host_.protectedTermSnapshot();
    facts.scenes = c_.scenes->selection();
    co_await capture.start(std::move(facts));
  }
  // Published even when the press led to neither a stop nor a start.
  if (!alive.expired())
    c_.publish();
}

QCoro::Task<bool> RecordingControl::startSingleSpeakerRecording() {
  if (startRefused())
    co_return false;
  // Taken before the first wait, so there is no gap in which another start could slip in.
  const StartPending pending(c_);
  const std::weak_ptr<const bool> alive = c_.alive;
  c_.quickCapture->dismissPresentation();
  c_.answers->hidePresentedAnswer();
  // Has to come before the scene selection is read below, or the facts would carry the selection
  // from before the refresh.
  co_await c_.scenes->refreshForeground();
  if (alive.expired())
    co_return false;
  RecordingStartFacts facts;
  facts.scenes = c_.scenes->selection();
  facts.polishLevel = c_.state()->voiceInputPolishLevel;
  facts.keyTerms = host_.keytermSnapshot();
  facts.protectedTerms = host_.protectedTermSnapshot();
  const bool started = co_await c_.voiceInput->start(std::move(facts));
  if (!alive.expired())
    c_.publish();
  co_return started;
}

// A busy quick capture takes the stop in place of the dictation. This function is no coroutine, so
// the stop is detached.
void RecordingControl::stopSingleSpeakerRecording() {
  if (c_.quickCapture->isBusy()) {
    detach(c_.quickCapture->stop(), c_.log, QStringLiteral("quick capture stop failed"));
    return;
  }
  c_.voiceInput->stop();
}

QCoro::Task<bool> RecordingControl::startMultiSpeakerRecording() {
  if (startRefused())
    co_return false;
  const StartPending pending(c_);
  const std::weak_ptr<const bool> alive = c_.alive;
  c_.quickCapture->dismissPresentation();
  c_.answers->hidePresentedAnswer();
  // No facts are passed here: a meeting's settings and vocabulary are read when it stops, so
  // changes made while it records still count.
  const bool started = co_await c_.meeting->start();
  if (!alive.expired())
    c_.publish();
  co_return started;
}

QCoro::Task<void> RecordingControl::stopMultiSpeakerRecording() {
  const std::weak_ptr<const bool> alive = c_.alive;
  // Lives until the coroutine ends, so the mark also covers the waits for the history or the
  // workflow below.
  const MeetingStopping stopping(c_);
  const MeetingStopReport report = co_await c_.meeting->stop();
  if (alive.expired())
    co_return;
  // With a recording, a failed stop is kept as interrupted, and so is a recorded one during
  // shutdown; a recorded one otherwise is enqueued. Without a recording only the publish at the
  // end remains.
  const Shared<MeetingRecording>& recording = report.recording;
  // A stop that ends while the application quits cannot start the transcription: the meeting
  // is kept as interrupted, as a recording is at shutdown, for the user to retry.
  const bool keepAsInterrupted =
      recording.isSet() && (report.outcome == MeetingStopOutcome::failed ||
                            (report.outcome == MeetingStopOutcome::recorded && c_.isShuttingDown));
  if (keepAsInterrupted) {
    // The capture could not be finished but left its audio (or quit came first): kept as a
    // failed meeting so the user can retry it.
    co_await c_.history->insertInterruptedMeeting(recording, c_.ports.clock.now(),
                                                  c_.state()->meetingMinutesOptions);
    if (alive.expired())
      co_return;
    c_.uploads->recount();
  } else if (report.outcome == MeetingStopOutcome::recorded && recording.isSet()) {
    const CoordinatorStatePtr state = c_.state();
    MeetingEnqueueFacts facts;
    facts.speakerLabelsEnabled = state->meetingSpeakerLabelsEnabled;
    facts.autoSummaryEnabled = state->meetingAutoSummaryEnabled;
    facts.streamingTranscriptionEnabled = state->meetingStreamingTranscriptionEnabled;
    facts.vocabulary = state->vocabulary;
    facts.minutesOptions = state->meetingMinutesOptions;
    co_await c_.meetingWorkflow->enqueue(recording, std::move(facts));
    if (alive.expired())
      co_return;
    c_.uploads->recount();
  }
  c_.publish();
}

void RecordingControl::toggleMeetingPause() {
  c_.meeting->togglePause();
}

// Ends a quick capture or a meeting; during a dictation it does nothing.
QCoro::Task<void> RecordingControl::finishRecordingFromOverlay() {
  if (c_.quickCapture->isRecording())
    co_await c_.quickCapture->stop();
  else if (c_.activeRecordingMode == RecordingMode::multiSpeaker)
    co_await stopMultiSpeakerRecording();
}

// A running meeting is left untouched. A dictation can be cancelled both while it records and
// while it is being processed.
QCoro::Task<void> RecordingControl::cancelVoiceOrAsk() {
  if (c_.activeRecordingMode == RecordingMode::multiSpeaker)
    co_return;
  if (c_.quickCapture->isBusy()) {
    co_await c_.quickCapture->cancel();
  } else if (c_.activeRecordingMode == RecordingMode::singleSpeaker ||
             isProcessing(c_.state()->recorderState)) {
    co_await cancelDictationAndReset();
  }
}

// The order of the tests matters. What the overlay shows is tried first, so closing an answer card
// does not end a recording behind it. A recording capture or meeting is stopped, which keeps its
// content, while a capture that is busy without recording is cancelled.
QCoro::Task<void> RecordingControl::dismissOverlayAndReset() {
  QuickCaptureSession& capture = *c_.quickCapture;
  const OverlayState& overlay = c_.overlay->state();
  const bool showsCompletion = std::holds_alternative<OverlayCaptureCompleted>(overlay);
  if (std::holds_alternative<OverlayAnswer>(overlay)) {
    c_.answers->hidePresentedAnswer();
    c_.overlay->hide();
  } else if (capture.isPresenting() && showsCompletion) {
    dismissCapturePresentation();
  } else if (capture.isRecording()) {
    co_await capture.stop();
  } else if (capture.isBusy()) {
    co_await capture.cancel();
  } else if (capture.isPresenting()) {
    dismissCapturePresentation();
  } else if (c_.activeRecordingMode == RecordingMode::multiSpeaker) {
    co_await stopMultiSpeakerRecording();
  } else {
    co_await cancelDictationAndReset();
  }
}

QCoro::Task<void> RecordingControl::hideOverlayAfterTerminalState() {
  const bool completionPresented =
      c_.quickCapture->isPresenting() &&
      std::holds_alternative<OverlayCaptureCompleted>(c_.overlay->state());
  // Held in a local because `recorder` refers into it.
  const CoordinatorStatePtr state = c_.state();
  const RecorderState& recorder = state->recorderState;
  const bool recorderBusy =
      std::holds_alternative<RecorderRecording>(recorder) || isProcessing(recorder);
  // If a notice runs out during a meeting, the active mode is set and the overlay is only hidden;
  // the full dismissal would stop the meeting. It is used when a completion is presented or
  // nothing is running.
  if (completionPresented || (!c_.activeRecordingMode && !recorderBusy)) {
    co_await dismissOverlayAndReset();
    co_return;
  }
  c_.overlay->hide();
  c_.publish();
}

// Running work and shutdown go before an answer, so the overlay is then left as it is.
void RecordingControl::syncAnswerOverlay() {
  if (isActiveWork(c_.state()->recorderState) || c_.quickCapture->isBusy() || c_.isShuttingDown)
    return;
  // Without an answer to present, the overlay is hidden only if it still shows one; any other
  // content stays.
  if (auto answer = c_.answers->presentedAnswer())
    c_.overlay->show(OverlayAnswer{std::move(answer)});
  else if (std::holds_alternative<OverlayAnswer>(c_.overlay->state()))
    c_.overlay->hide();
}

void RecordingControl::dismissCapturePresentation() {
  c_.overlay->hide();
  host_.setLivePreviewText(QString());
  c_.quickCapture->dismissPresentation();
}

QCoro::Task<void> RecordingControl::cancelDictationAndReset() {
  const std::weak_ptr<const bool> alive = c_.alive;
  // Comes before the wait, so that a pending hide does not run while the dictation is being
  // cancelled.
  c_.overlay->cancelHideTask();
  co_await c_.voiceInput->cancel();
  if (alive.expired())
    co_return;
  // Emptied after the cancel, so preview text that arrived during the wait goes too.
  host_.setLivePreviewText(QString());
  c_.publish();
}

}  // namespace orvane
