/*
 * Puts a started coordinator into a chosen situation, such as a running dictation or a paused
 * meeting, sends it a shortcut key or an overlay request, and checks which collaborator calls
 * follow and what state is left. RecordingRig prepares the situation with enter() and measures one
 * key with press(). Outcomes held open on the fakes keep a start, a stop or a shutdown unfinished,
 * so that the moments in between can be tested. The two table tests build a new rig for each row,
 * while the other tests use the rig that the fixture itself inherits.
 */
#include <gtest/gtest.h>

#include "tests/core/orchestration/coordinator_fixture.h"
#include "tests/support/qt_printers.h"

namespace orvane::test {
namespace {

using std::chrono::milliseconds;

// The starting, processing and shutting-down situations are passing moments in real use. Here they
// last until a held outcome is released or, for a dictation, until the fake session is told to
// finish.
enum class Situation {
  nothingRuns,
  dictationRecording,
  dictationProcessing,
  meetingRecording,
  meetingPaused,
  quickCaptureStarting,
  quickCaptureRecording,
  quickCaptureProcessing,
  shuttingDown,
};

// Used to label the table rows in failure messages. The switch has no default, so a compiler that
// checks enums can point out a situation added without a name.
const char* name(Situation s) {
  switch (s) {
    case Situation::nothingRuns:
      return "nothingRuns";
    case Situation::dictationRecording:
      return "dictationRecording";
    case Situation::dictationProcessing:
      return "dictationProcessing";
    case Situation::meetingRecording:
      return "meetingRecording";
    case Situation::meetingPaused:
      return "meetingPaused";
    case Situation::quickCaptureStarting:
      return "quickCaptureStarting";
    case Situation::quickCaptureRecording:
      return "quickCaptureRecording";
    case Situation::quickCaptureProcessing:
      return "quickCaptureProcessing";
    case Situation::shuttingDown:
      return "shuttingDown";
  }
  return "?";
}

// A started coordinator, put into a situation and pressed.
class RecordingRig : public CoordinatorRig {
 public:
  RecordingRig() { buildAndStart(); }

  // Expects a rig in which nothing runs yet, since each case builds its situation from the start.
  // A failed ASSERT leaves only this function, not the calling test, so the test goes on and its
  // later checks may fail as a consequence.
  void enter(Situation situation) {
    switch (situation) {
      case Situation::nothingRuns:
        break;
      case Situation::dictationRecording:
        ASSERT_TRUE(run(control().startSingleSpeakerRecording()));
        break;
      case Situation::dictationProcessing:
        ASSERT_TRUE(run(control().startSingleSpeakerRecording()));
        // Stopping leaves the dictation processing; it stays there until a test calls
        // finishProcessing() on the fake session.
        control().stopSingleSpeakerRecording();
        break;
      case Situation::meetingRecording:
        ASSERT_TRUE(run(control().startMultiSpeakerRecording()));
        break;
      case Situation::meetingPaused:
        ASSERT_TRUE(run(control().startMultiSpeakerRecording()));
        // The same call pauses and resumes, so it only leads to a pause because the meeting was
        // started just before.
        control().toggleMeetingPause();
        break;
      case Situation::quickCaptureStarting:
        // Has to be held before the key action, or the start would go straight through to
        // recording.
        fakes.quickCapture->startOutcome.hold();
        // Kept rather than run to its end, because the start cannot finish while its outcome is
        // held.
        pending_.emplace_back(control().toggleQuickCapture());
        break;
      case Situation::quickCaptureRecording:
        run(control().toggleQuickCapture());
        break;
      case Situation::quickCaptureProcessing:
        // The first toggle starts the capture and runs to its end; the second one, below, asks it
        // to stop. Holding the stop between the two leaves the capture processing.
        run(control().toggleQuickCapture());
        fakes.quickCapture->stopOutcome.hold();
        pending_.emplace_back(control().toggleQuickCapture());
        break;
      case Situation::shuttingDown:
        // A dictation is already running when the shutdown begins, which is why the table expects
        // the recorder to read as recording in this situation.
        ASSERT_TRUE(run(control().startSingleSpeakerRecording()));
        // Keeps the shutdown from completing, so the keys are pressed while it is still under way.
        fakes.entries->pendingWorkOutcome.hold();
        pending_.emplace_back(coordinator->shutdown());
        ASSERT_TRUE(coordinator->isShuttingDown());
        break;
    }
  }

  // What one press did: the collaborators' calls it caused, without the preparation every
  // start makes, and the recorder state and toasts afterwards.
  struct Outcome {
    QStringList calls;
    QString recorder;
    qsizetype toasts = 0;
  };
  // Notes the lengths of the call log and the toast list, triggers the key and returns only what
  // was added. The log is read right after the trigger, without moving the scheduler, so work that
  // waits for a timer is not counted.
  Outcome press(ShortcutIntent intent) {
    const qsizetype before = fakes.log.calls.size();
    const qsizetype toastsBefore = state().toasts.size();
    fakes.shortcuts->trigger(intent);
    QStringList calls = fakes.log.calls.mid(before);
    calls.removeIf([](const QString& call) {
      return call == QStringLiteral("quickCapture.dismissPresentation") ||
             call == QStringLiteral("answers.hidePresentedAnswer") ||
             call == QStringLiteral("scenes.refreshForeground");
    });
    // The toast figure is a difference, not a total, so toasts from entering the situation do not
    // count.
    return {calls, toString(state().recorderState), state().toasts.size() - toastsBefore};
  }

  // Holds the tasks that enter() leaves unfinished. As a member of the derived class it is
  // destroyed before the inherited coordinator and fakes, so no task outlives what it works on.
  std::vector<Pending<void>> pending_;
};

// The fixture is itself a rig, so tests can call enter() and press() directly and read the state
// without naming an object.
class RecordingControlTest : public ::testing::Test, public RecordingRig {};

// One row of the key table. The recorder is compared by its printed form, which includes the
// recording mode.
struct PressCase {
  Situation situation;
  ShortcutIntent key;
  QStringList calls;
  const char* recorder;
  qsizetype toasts;
};

const QStringList kNone;
const QString kRecSingle = QStringLiteral("RecorderState.recording(singleSpeaker)");

TEST_F(RecordingControlTest, EachKeyInEachSituation) {
  using S = Situation;
  using K = ShortcutIntent;
  // The order counts: the meeting stops first, its recording is then queued, and the uploads are
  // counted after that.
  const QStringList meetingStopped = {QStringLiteral("meeting.stop"),
                                      QStringLiteral("meetingWorkflow.enqueue"),
                                      QStringLiteral("uploads.recount")};
  // Nine situations with three keys give 27 rows. The voice key starts and stops a dictation but
  // pauses and resumes a running meeting. The meeting key adds a toast when a dictation is
  // recording or a quick capture is recording or processing; in the other situations that block
  // it, it is ignored silently. A quick capture that is still starting already reads as
  // processing.
  const PressCase cases[] = {
      {S::nothingRuns,
       K::voiceInput,
       {QStringLiteral("voiceInput.start")},
       "RecorderState.recording(singleSpeaker)",
       0},
      {S::nothingRuns,
       K::meeting,
       {QStringLiteral("meeting.start")},
       "RecorderState.recording(multiSpeaker)",
       0},
      {S::nothingRuns,
       K::quickCapture,
       {QStringLiteral("quickCapture.start")},
       "RecorderState.recording(singleSpeaker)",
       0},
      {S::dictationRecording,
       K::voiceInput,
       {QStringLiteral("voiceInput.stop")},
       "RecorderState.processing(singleSpeaker)",
       0},
      {S::dictationRecording, K::meeting, kNone, "RecorderState.recording(singleSpeaker)", 1},
      {S::dictationRecording, K::quickCapture, kNone, "RecorderState.recording(singleSpeaker)", 0},
      {S::dictationProcessing, K::voiceInput, kNone, "RecorderState.processing(singleSpeaker)", 0},
      {S::dictationProcessing, K::meeting, kNone, "RecorderState.processing(singleSpeaker)", 0},
      {S::dictationProcessing, K::quickCapture, kNone, "RecorderState.processing(singleSpeaker)",
       0},
      {S::meetingRecording,
       K::voiceInput,
       {QStringLiteral("meeting.togglePause")},
       "RecorderState.paused(multiSpeaker)",
       0},
      {S::meetingRecording, K::meeting, meetingStopped, "RecorderState.idle", 0},
      {S::meetingRecording, K::quickCapture, kNone, "RecorderState.recording(multiSpeaker)", 0},
      {S::meetingPaused,
       K::voiceInput,
       {QStringLiteral("meeting.togglePause")},
       "RecorderState.recording(multiSpeaker)",
       0},
      {S::meetingPaused, K::meeting, meetingStopped, "RecorderState.idle", 0},
      {S::meetingPaused, K::quickCapture, kNone, "RecorderState.paused(multiSpeaker)", 0},
      {S::quickCaptureStarting, K::voiceInput, kNone, "RecorderState.processing(singleSpeaker)", 0},
      {S::quickCaptureStarting, K::meeting, kNone, "RecorderState.processing(singleSpeaker)", 0},
      {S::quickCaptureStarting, K::quickCapture, kNone, "RecorderState.processing(singleSpeaker)",
       0},
      {S::quickCaptureRecording, K::voiceInput, kNone, "RecorderState.recording(singleSpeaker)", 0},
      {S::quickCaptureRecording, K::meeting, kNone, "RecorderState.recording(singleSpeaker)", 1},
      {S::quickCaptureRecording,
       K::quickCapture,
       {QStringLiteral("quickCapture.stop")},
       "RecorderState.idle",
       0},
      {S::quickCaptureProcessing, K::voiceInput, kNone, "RecorderState.processing(singleSpeaker)",
       0},
      {S::quickCaptureProcessing, K::meeting, kNone, "RecorderState.processing(singleSpeaker)", 1},
      {S::quickCaptureProcessing, K::quickCapture, kNone, "RecorderState.processing(singleSpeaker)",
       0},
      {S::shuttingDown, K::voiceInput, kNone, "RecorderState.recording(singleSpeaker)", 0},
      {S::shuttingDown, K::meeting, kNone, "RecorderState.recording(singleSpeaker)", 0},
      {S::shuttingDown, K::quickCapture, kNone, "RecorderState.recording(singleSpeaker)", 0},
  };
  for (const PressCase& c : cases) {
    SCOPED_TRACE(std::string(name(c.situation)) + " / " + toWireName(c.key).toStdString());
    // A new rig for each row, because enter() builds on an idle coordinator and a press changes
    // what runs.
    RecordingRig rig;
    rig.enter(c.situation);
    const RecordingRig::Outcome outcome = rig.press(c.key);
    EXPECT_EQ(outcome.calls, c.calls);
    EXPECT_EQ(outcome.recorder, QString::fromLatin1(c.recorder));
    EXPECT_EQ(outcome.toasts, c.toasts);
  }
}

TEST_F(RecordingControlTest, MeetingBlockedToastShowsForFourSeconds) {
  enter(Situation::dictationRecording);
  press(ShortcutIntent::meeting);
  ASSERT_EQ(state().toasts.size(), 1);
  EXPECT_EQ(state().toasts[0].title.messageKey, QStringLiteral("uiVoiceInputIsActive"));
  // The toast is still there at 3999 ms and gone at 4000.
  scheduler.advance(milliseconds(3999));
  EXPECT_EQ(state().toasts.size(), 1);
  scheduler.advance(milliseconds(1));
  EXPECT_TRUE(state().toasts.isEmpty());
}

TEST_F(RecordingControlTest, ADoublePressWithinOneAwaitStartsOneRecording) {
  // A start waits for the foreground refresh before it reaches the session. Holding the refresh
  // keeps the first press halfway, so the three presses after it arrive while nothing is recording
  // yet and must still be turned away.
  fakes.scenes->refreshOutcome.hold();
  fakes.shortcuts->trigger(ShortcutIntent::voiceInput);
  fakes.shortcuts->trigger(ShortcutIntent::voiceInput);
  fakes.shortcuts->trigger(ShortcutIntent::meeting);
  fakes.shortcuts->trigger(ShortcutIntent::quickCapture);
  // The first start now runs on to its end, and the counts are read straight away. Presses that
  // had been queued instead of dropped would show up in them.
  fakes.scenes->refreshOutcome.release();
  EXPECT_EQ(fakes.log.count(QStringLiteral("voiceInput.start")), 1);
  EXPECT_EQ(fakes.log.count(QStringLiteral("meeting.start")), 0);
  EXPECT_EQ(fakes.log.count(QStringLiteral("quickCapture.start")), 0);
  EXPECT_EQ(state().recorderState, RecorderState(RecorderRecording{}));
  // The guard ends with the start: the next press stops the dictation.
  press(ShortcutIntent::voiceInput);
  EXPECT_EQ(fakes.log.count(QStringLiteral("voiceInput.stop")), 1);

  // The same for a meeting whose start awaits the session.
  fakes.voiceInput->finishProcessing();
  fakes.meeting->startOutcome.hold();
  fakes.shortcuts->trigger(ShortcutIntent::meeting);
  fakes.shortcuts->trigger(ShortcutIntent::meeting);
  fakes.shortcuts->trigger(ShortcutIntent::voiceInput);
  fakes.meeting->startOutcome.release();
  EXPECT_EQ(fakes.log.count(QStringLiteral("meeting.start")), 1);
  // Still the one start from the first half, as the log covers the whole test.
  EXPECT_EQ(fakes.log.count(QStringLiteral("voiceInput.start")), 1);
}

TEST_F(RecordingControlTest, DictationStartHandsTheFreshSceneAndTheStatesChoices) {
  // The selection from before the start, kept to show that the refresh replaced it and that the
  // session was not given the old one.
  const Shared<SceneSelection> before = fakes.scenes->current;
  ASSERT_TRUE(run(control().startSingleSpeakerRecording()));
  ASSERT_EQ(fakes.voiceInput->startedWith.size(), 1);
  const RecordingStartFacts& facts = fakes.voiceInput->startedWith[0];
  EXPECT_NE(facts.scenes, before);  // read after the foreground refresh
  EXPECT_EQ(facts.scenes, fakes.scenes->current);
  EXPECT_EQ(facts.polishLevel, VoiceInputPolishLevel::medium);
  EXPECT_EQ(facts.keyTerms, (QStringList{QStringLiteral("Orvane"), QStringLiteral("Kubernetes"),
                                         QStringLiteral("Zhang Wei")}));
  EXPECT_EQ(facts.protectedTerms,
            (QStringList{QStringLiteral("Orvane"), QStringLiteral("Kubernetes"),
                         QStringLiteral("Zhang Wei")}));
  const qsizetype start = fakes.log.indexOf(QStringLiteral("voiceInput.start"));
  // All three preparations come before the session starts; their order among themselves is left
  // open.
  EXPECT_LT(fakes.log.indexOf(QStringLiteral("quickCapture.dismissPresentation")), start);
  EXPECT_LT(fakes.log.indexOf(QStringLiteral("answers.hidePresentedAnswer")), start);
  EXPECT_LT(fakes.log.indexOf(QStringLiteral("scenes.refreshForeground")), start);
}

TEST_F(RecordingControlTest, RefusedStartsAnswerFalse) {
  // The session itself turns the start down, and that answer has to come back to the caller.
  fakes.voiceInput->refuseStart = true;
  EXPECT_FALSE(run(control().startSingleSpeakerRecording()));
  fakes.quickCapture->busy = true;
  EXPECT_FALSE(run(control().startSingleSpeakerRecording()));
  // The fake meeting is not told to refuse, so the false comes from the busy quick capture. The
  // zero count below shows that the meeting session was not even asked.
  EXPECT_FALSE(run(control().startMultiSpeakerRecording()));
  EXPECT_EQ(fakes.log.count(QStringLiteral("meeting.start")), 0);
}

TEST_F(RecordingControlTest, AStoppedMeetingIsQueuedWithTheStatesMeetingOptions) {
  // Changes the stored setting under a coordinator that has already started, so the store and the
  // state now disagree about speaker labels.
  settings.setBool(QStringLiteral("lumeth.meeting.speaker-labels.enabled.v1"), false);
  enter(Situation::meetingRecording);
  // The number of states published so far; stopping has to add at least one.
  const size_t before = published.size();
  run(control().stopMultiSpeakerRecording());
  ASSERT_EQ(fakes.meetingWorkflow->queued.size(), 1);
  EXPECT_EQ(fakes.meetingWorkflow->queued[0], fakes.meeting->recording);
  const MeetingEnqueueFacts& facts = fakes.meetingWorkflow->queuedWith[0];
  EXPECT_TRUE(facts.speakerLabelsEnabled);  // the state's value, read at start
  EXPECT_TRUE(facts.autoSummaryEnabled);
  EXPECT_EQ(facts.minutesOptions, fakes.minutesDefaults);
  EXPECT_EQ(facts.vocabulary, fakes.vocabulary);
  EXPECT_GT(published.size(), before);
  // The recorder is free again once the meeting is stopped, but the overlay goes on showing the
  // meeting as processing because its recording has just been queued.
  EXPECT_EQ(state().overlayState,
            OverlayState(OverlayProcessing{RecordingMode::multiSpeaker, std::nullopt}));
}

TEST_F(RecordingControlTest, AStoppedMeetingThatWasDiscardedQueuesNothingButPublishes) {
  enter(Situation::meetingRecording);
  // Makes the stop come back without a recording. There is then nothing to queue and no upload to
  // count, but the state must still be published, as the recorder has become idle.
  fakes.meeting->discardRecording = true;
  const size_t before = published.size();
  run(control().stopMultiSpeakerRecording());
  EXPECT_TRUE(fakes.meetingWorkflow->queued.isEmpty());
  EXPECT_EQ(fakes.log.count(QStringLiteral("uploads.recount")), 0);
  EXPECT_GT(published.size(), before);
  EXPECT_EQ(state().recorderState, RecorderState(RecorderIdle{}));
}

TEST_F(RecordingControlTest, AMeetingWhoseCaptureCouldNotStopIsKeptAsAFailedMeeting) {
  enter(Situation::meetingRecording);
  fakes.meeting->stopFailsKeepingRecording = true;
  // Moves the clock away from the start of the meeting, so the time stored below can only match if
  // it was taken at the stop.
  clock.advance(milliseconds(30000));
  run(control().stopMultiSpeakerRecording());
  EXPECT_TRUE(fakes.meetingWorkflow->queued.isEmpty());
  ASSERT_EQ(fakes.history->interruptedMeetings.size(), 1);
  // The recording is not lost with the failed stop: it goes to the history together with the
  // minutes defaults, and not to the workflow queue.
  EXPECT_EQ(fakes.history->interruptedMeetings[0], fakes.meeting->recording);
  EXPECT_EQ(fakes.history->interruptedAt, clock.now());
  EXPECT_EQ(fakes.history->interruptedMinutesDefaults, fakes.minutesDefaults);
}

TEST_F(RecordingControlTest, QuickCaptureKeyBringsARunningAnswerForward) {
  // With an answer active, the key that would start a quick capture shows that answer in the
  // overlay instead.
  fakes.answers->active = true;
  press(ShortcutIntent::quickCapture);
  EXPECT_EQ(fakes.log.count(QStringLiteral("quickCapture.start")), 0);
  EXPECT_EQ(fakes.log.count(QStringLiteral("answers.presentActiveAnswer")), 1);
  ASSERT_TRUE(std::holds_alternative<OverlayAnswer>(state().overlayState));
  EXPECT_EQ(std::get<OverlayAnswer>(state().overlayState).answer, fakes.answers->activeAnswer);
}

TEST_F(RecordingControlTest, QuickCaptureKeyDuringShutdownOnlyPublishes) {
  enter(Situation::shuttingDown);
  const size_t before = published.size();
  press(ShortcutIntent::quickCapture);
  // Exactly one more state is published, although the key starts nothing.
  EXPECT_EQ(published.size(), before + 1);
}

struct OverlayRequestCase {
  const char* name;
  Situation situation;
  OverlayEvent event;
  QStringList calls;
  const char* recorder;
};

TEST_F(RecordingControlTest, OverlayRequestsInEachSituation) {
  using S = Situation;
  // Declared with the general event type so that the rows can share them.
  const OverlayEvent finish = OverlayFinishRequested{};
  const OverlayEvent cancel = OverlayCancelRequested{};
  const OverlayEvent dismiss = OverlayDismissRequested{};
  const OverlayEvent pause = OverlayTogglePauseRequested{};
  const QStringList meetingStopped = {QStringLiteral("meeting.stop"),
                                      QStringLiteral("meetingWorkflow.enqueue"),
                                      QStringLiteral("uploads.recount")};
  // Chosen pairs, not every combination. A dismissal depends on what runs: it stops a meeting or a
  // recording quick capture, which keeps the result, but cancels a dictation or a quick capture
  // that is still starting. A meeting cannot be cancelled from the overlay, and a dictation cannot
  // be finished from it.
  const OverlayRequestCase cases[] = {
      {"finish during a dictation does nothing", S::dictationRecording, finish, kNone,
       "RecorderState.recording(singleSpeaker)"},
      {"finish stops a meeting", S::meetingRecording, finish, meetingStopped, "RecorderState.idle"},
      {"finish stops a quick capture",
       S::quickCaptureRecording,
       finish,
       {QStringLiteral("quickCapture.stop")},
       "RecorderState.idle"},
      {"cancel during a meeting does nothing", S::meetingRecording, cancel, kNone,
       "RecorderState.recording(multiSpeaker)"},
      {"cancel abandons a dictation",
       S::dictationRecording,
       cancel,
       {QStringLiteral("voiceInput.cancel")},
       "RecorderState.idle"},
      {"cancel abandons a processing dictation",
       S::dictationProcessing,
       cancel,
       {QStringLiteral("voiceInput.cancel")},
       "RecorderState.idle"},
      {"cancel cancels a quick capture",
       S::quickCaptureRecording,
       cancel,
       {QStringLiteral("quickCapture.cancel")},
       "RecorderState.idle"},
      {"cancel with nothing running does nothing", S::nothingRuns, cancel, kNone,
       "RecorderState.idle"},
      {"dismiss stops a quick capture recording",
       S::quickCaptureRecording,
       dismiss,
       {QStringLiteral("quickCapture.stop")},
       "RecorderState.idle"},
      {"dismiss cancels a starting quick capture",
       S::quickCaptureStarting,
       dismiss,
       {QStringLiteral("quickCapture.cancel")},
       "RecorderState.idle"},
      {"dismiss stops a meeting", S::meetingPaused, dismiss, meetingStopped, "RecorderState.idle"},
      {"dismiss abandons a dictation",
       S::dictationRecording,
       dismiss,
       {QStringLiteral("voiceInput.cancel")},
       "RecorderState.idle"},
      {"pause pauses a meeting",
       S::meetingRecording,
       pause,
       {QStringLiteral("meeting.togglePause")},
       "RecorderState.paused(multiSpeaker)"},
  };
  for (const OverlayRequestCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingRig rig;
    rig.enter(c.situation);
    // Taken after entering the situation, so the calls that built it are left out.
    const qsizetype before = rig.fakes.log.calls.size();
    rig.overlayPort.emitEvent(c.event);
    QStringList calls = rig.fakes.log.calls.mid(before);
    // Only this one call is filtered out, fewer than press() removes, because these requests start
    // no recording. Any other preparation call would fail the row.
    calls.removeAll(QStringLiteral("quickCapture.dismissPresentation"));
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(toString(rig.state().recorderState), QString::fromLatin1(c.recorder));
  }
}

TEST_F(RecordingControlTest, AutoHideAfterADeliveredDictationResetsEverything) {
  enter(Situation::dictationProcessing);
  // Gives the reset something to clear, so the empty preview at the end means something.
  host().setLivePreviewText(QStringLiteral("partial"));
  fakes.voiceInput->finishProcessing();
  EXPECT_EQ(state().overlayState, OverlayState(OverlayInserted{}));
  // The delivered dictation is a terminal state and hides after 1800 ms. Nothing else runs then,
  // so the session is cancelled as well, which is the one call expected below.
  scheduler.advance(milliseconds(1800));
  EXPECT_EQ(fakes.log.count(QStringLiteral("voiceInput.cancel")), 1);
  EXPECT_EQ(state().overlayState, OverlayState(OverlayHidden{}));
  EXPECT_EQ(state().voiceInputLivePreviewText, QString());
}

TEST_F(RecordingControlTest, AutoHideWhileSomethingRunsOnlyHidesTheOverlay) {
  enter(Situation::meetingRecording);
  // A failure shown over a running meeting hides after the usual delay, but the reset that follows
  // a finished dictation must not happen here, or it would disturb the recording.
  host().showOverlay(OverlayFailed{LocalizedMessage::keyed(QStringLiteral("uiCopied"))});
  scheduler.advance(milliseconds(1800));
  EXPECT_EQ(fakes.log.count(QStringLiteral("voiceInput.cancel")), 0);
  EXPECT_EQ(state().overlayState, OverlayState(OverlayHidden{}));
  EXPECT_EQ(state().recorderState, RecorderState(RecorderRecording{RecordingMode::multiSpeaker}));
}

TEST_F(RecordingControlTest, AutoHideOfACaptureCompletionEndsThePresentation) {
  enter(Situation::quickCaptureRecording);
  press(ShortcutIntent::quickCapture);  // stop: the entry is saved and presented
  ASSERT_TRUE(std::holds_alternative<OverlayCaptureCompleted>(state().overlayState));
  ASSERT_TRUE(fakes.quickCapture->presenting);
  // When the delay ends, the quick capture is told that its presentation is over. The dictation
  // session has no part in this and must not be cancelled.
  scheduler.advance(milliseconds(1800));
  EXPECT_FALSE(fakes.quickCapture->presenting);
  EXPECT_EQ(state().overlayState, OverlayState(OverlayHidden{}));
  EXPECT_EQ(fakes.log.count(QStringLiteral("voiceInput.cancel")), 0);
}

TEST_F(RecordingControlTest, AutoHideDoesNotFireWhenAnotherStateWasShown) {
  host().showOverlay(OverlayInserted{});
  // The hide is due at 1800 ms. The dictation begins at 1000 and shows its own state, which drops
  // the hide; otherwise the advance below would cancel the new dictation.
  scheduler.advance(milliseconds(1000));
  ASSERT_TRUE(run(control().startSingleSpeakerRecording()));
  scheduler.advance(milliseconds(5000));
  EXPECT_EQ(state().overlayState, OverlayState(OverlayListening{}));
  EXPECT_EQ(fakes.log.count(QStringLiteral("voiceInput.cancel")), 0);
}

TEST_F(RecordingControlTest, AnswerChangesKeepTheAnswerCardInStep) {
  fakes.answers->presented = fakes.answers->activeAnswer;
  // The fake's field is set first and the change signalled afterwards, since the coordinator looks
  // at the presented answer when the signal arrives.
  fakes.answers->emitChanged();
  ASSERT_TRUE(std::holds_alternative<OverlayAnswer>(state().overlayState));
  fakes.answers->presented.reset();
  fakes.answers->emitChanged();
  EXPECT_EQ(state().overlayState, OverlayState(OverlayHidden{}));

  // Not while a recording runs.
  enter(Situation::dictationRecording);
  // The same change as at the top of the test, but the overlay now belongs to the recording and
  // must go on showing it as listening.
  fakes.answers->presented = fakes.answers->activeAnswer;
  fakes.answers->emitChanged();
  EXPECT_EQ(state().overlayState, OverlayState(OverlayListening{}));
}

TEST_F(RecordingControlTest, DismissingAnAnswerCardHidesIt) {
  fakes.answers->presented = fakes.answers->activeAnswer;
  fakes.answers->emitChanged();
  overlayPort.emitEvent(OverlayDismissRequested{});
  // The dismissal has to reach the answers too, not just the overlay; an answer still marked as
  // presented would bring the card back with the next change.
  EXPECT_FALSE(fakes.answers->presented);
  EXPECT_EQ(state().overlayState, OverlayState(OverlayHidden{}));
}

}  // namespace
}  // namespace orvane::test
