/*
 * Checks how the coordinator shuts down: the order of its steps, the time limit on its waits,
 * failing steps, and what becomes of a recording under way. Tests hold, release or fail the
 * outcome of a fake to steer a step, and watch through Pending whether shutdown has ended. Limits
 * run on the fake scheduler, so no real time is spent. The fakes write to one shared call log,
 * which is what shows order across them. Table-driven tests build a new rig per case, because a
 * coordinator that has shut down refuses new recordings.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/src/meeting/default_meeting_session.h"
#include "core/src/util/orvane_exception.h"
#include "tests/core/orchestration/coordinator_fixture.h"
#include "tests/support/captured_log.h"
#include "tests/support/fake_audio_capture.h"
#include "tests/support/fake_audio_capture_session.h"
#include "tests/support/qt_printers.h"

namespace orvane::test {
namespace {

using std::chrono::milliseconds;

class CoordinatorShutdownTest : public CoordinatorFixture {
 protected:
  // Each fixture test begins with a started coordinator, so the call log already holds the
  // start-up calls.
  void SetUp() override { buildAndStart(); }

  QStringList timeoutWarnings(const CapturedLog& log) const {
    return log.lines().filter(QStringLiteral("exceeded"));
  }
};

TEST_F(CoordinatorShutdownTest, RunsItsStepsInOrder) {
  ASSERT_TRUE(run(control().startSingleSpeakerRecording()));  // a dictation still recording
  // Gives shutdown a toast to clear, which is checked at the end.
  host().presentToast(ToastItem(LocalizedMessage::keyed(QStringLiteral("m")),
                                LocalizedMessage::keyed(QStringLiteral("t"))),
                      std::nullopt);
  // Cuts off the calls made by the start and by the recording, so the comparison below sees
  // shutdown's calls alone.
  const qsizetype before = fakes.log.calls.size();
  fakes.voiceInput->finishProcessing();  // the run has its outcome before shutdown waits

  runTask(coordinator->shutdown());

  // The whole slice is compared, so an extra, missing or repeated call fails too. The meeting and
  // the dictation are kept before their sessions are cancelled, and the history flush comes last,
  // after those steps have handed over what they saved.
  EXPECT_EQ(
      fakes.log.calls.mid(before),
      (QStringList{
          QStringLiteral("shortcuts.clearRegistrations"), QStringLiteral("quickCapture.cancel"),
          QStringLiteral("answers.cancelActiveAnswer"), QStringLiteral("entries.pendingWork"),
          QStringLiteral("meeting.finalizeForShutdown"),
          QStringLiteral("voiceInput.keepForShutdown"), QStringLiteral("voiceInput.cancel"),
          QStringLiteral("meeting.cancel"), QStringLiteral("uploads.stop"),
          QStringLiteral("history.flush")}));
  EXPECT_TRUE(state().isShuttingDown);
  // front() is the first state published since build(), so this and the line above show the flag
  // turning from false to true.
  EXPECT_TRUE(published.front()->isShuttingDown == false);
  EXPECT_TRUE(state().toasts.isEmpty());
  EXPECT_EQ(state().overlayState, OverlayState(OverlayHidden{}));
}

TEST_F(CoordinatorShutdownTest, ASecondShutdownReturnsAtOnce) {
  // Keeps the first shutdown waiting midway, so the second call arrives while it is still running.
  fakes.entries->pendingWorkOutcome.hold();
  Pending first(coordinator->shutdown());
  EXPECT_FALSE(first.done());
  Pending second(coordinator->shutdown());
  // The second call does not wait for the first one to end.
  EXPECT_TRUE(second.done());
  // No virtual time is advanced, so the first shutdown ends through this release and not through
  // its limit.
  fakes.entries->pendingWorkOutcome.release();
  EXPECT_TRUE(first.done());
  // The steps ran once, although shutdown was called twice.
  EXPECT_EQ(fakes.log.count(QStringLiteral("shortcuts.clearRegistrations")), 1);
}

// The bounded waits of shutdown, each against a step that never finishes.
struct BoundCase {
  // The step's name exactly as the warning quotes it.
  const char* step;
  // How long shutdown waits for the step before it abandons it.
  milliseconds limit;
  // Runs on a started rig before shutdown and keeps the step from finishing. An ASSERT that fails
  // inside it leaves just this function, not the test.
  std::function<void(CoordinatorRig&)> hang;
};

// Both sides of each limit are checked. For 5000 ms, shutdown must still wait at 4999 ms and be
// done at 5000 ms.
TEST(CoordinatorShutdownBoundsTest, EachWaitEndsAtItsLimitWithAWarning) {
  const BoundCase cases[] = {
      {"entry operations", milliseconds(5000),
       [](CoordinatorRig& r) { r.fakes.entries->pendingWorkOutcome.hold(); }},
      {"voice-input run", milliseconds(2000),
       [](CoordinatorRig& r) {
         // A dictation whose processing never ends.
         ASSERT_TRUE(runTask(r.coordinator->recording().startSingleSpeakerRecording()));
         // The stop matters: shutdown waits for a dictation that is processing, but not for one
         // still recording.
         r.coordinator->recording().stopSingleSpeakerRecording();
       }},
      {"interrupted meeting", milliseconds(5000),
       [](CoordinatorRig& r) {
         ASSERT_TRUE(runTask(r.control().startMultiSpeakerRecording()));
         r.fakes.meeting->finalizeOutcome.hold();
       }},
      {"interrupted dictation", milliseconds(5000),
       [](CoordinatorRig& r) { r.fakes.voiceInput->keepOutcome.hold(); }},
      {"upload queue", milliseconds(2000),
       [](CoordinatorRig& r) { r.fakes.uploads->stopOutcome.hold(); }},
      {"history flush", milliseconds(1000),
       [](CoordinatorRig& r) { r.fakes.history->flushOutcome.hold(); }},
  };
  for (const BoundCase& c : cases) {
    SCOPED_TRACE(c.step);
    CoordinatorRig rig;
    rig.buildAndStart();
    c.hang(rig);
    // Created once the step is set to hang, just before shutdown, so the start's lines are not
    // captured.
    CapturedLog log;
    Pending shutdown(rig.coordinator->shutdown());
    rig.scheduler.advance(c.limit - milliseconds(1));
    EXPECT_FALSE(shutdown.done());
    rig.scheduler.advance(milliseconds(1));
    EXPECT_TRUE(shutdown.done());
    shutdown.check();
    // Comparing the full list shows that one wait ran out and no other did.
    EXPECT_EQ(log.lines().filter(QStringLiteral("exceeded")),
              QStringList{QStringLiteral("[WARNING] orvane.orchestration: shutdown step \"") +
                          QString::fromLatin1(c.step) + QStringLiteral("\" exceeded ") +
                          QString::number(c.limit.count()) + QStringLiteral("ms; abandoning it")});
    // Shutdown went on to its last steps.
    EXPECT_EQ(rig.state().overlayState, OverlayState(OverlayHidden{}));
  }
}

// Four waits hang here: entry operations, the dictation run, the upload queue and the history
// flush. They run one after another, so their limits add up: 5000 + 2000 + 2000 + 1000 = 10000 ms.
TEST_F(CoordinatorShutdownTest, EveryBoundExpiringStillEndsWithinTheirSum) {
  fakes.entries->pendingWorkOutcome.hold();
  ASSERT_TRUE(run(control().startSingleSpeakerRecording()));
  control().stopSingleSpeakerRecording();
  fakes.uploads->stopOutcome.hold();
  fakes.history->flushOutcome.hold();
  Pending shutdown(coordinator->shutdown());
  // Stops at 9999 ms, one short of the sum. Waits that overlapped would have ended before this.
  scheduler.advance(milliseconds(5000 + 2000 + 2000 + 999));
  EXPECT_FALSE(shutdown.done());
  scheduler.advance(milliseconds(1));
  EXPECT_TRUE(shutdown.done());
}

// The history flush has its own log text, unlike the "shutdown step" lines of the other steps, so
// it is tested here and not in the table below.
TEST_F(CoordinatorShutdownTest, AFailedHistoryFlushIsLoggedAndShutdownGoesOn) {
  CapturedLog log;
  fakes.history->flushOutcome.failNext(OrvaneException(QStringLiteral("read-only disk")));
  runTask(coordinator->shutdown());
  EXPECT_EQ(log.lines()
                .filter(QStringLiteral("history flush failed during shutdown: "
                                       "read-only disk"))
                .size(),
            1);
  EXPECT_EQ(state().overlayState, OverlayState(OverlayHidden{}));
}

// Whichever step fails, its failure is logged with the step's name and the later steps still
// run: the meeting is saved, both sessions cancelled, the history and the settings flushed.
TEST(CoordinatorShutdownFailuresTest, AFailingStepIsLoggedAndTheLaterStepsStillRun) {
  struct Case {
    const char* step;
    std::function<void(CoordinatorRig&)> fail;
    // False just for the step that finalizes the meeting: when that fails, there is no recording
    // to hand to the history.
    bool meetingSaved = true;
  };
  // Makes a new exception for each use. Its text must match the end of the log line expected
  // below.
  const auto boom = [] { return OrvaneException(QStringLiteral("boom")); };
  const Case cases[] = {
      {"shortcut registrations",
       [&](CoordinatorRig& r) { r.fakes.shortcuts->clearOutcome.failNext(boom()); }},
      {"quick capture",
       [&](CoordinatorRig& r) { r.fakes.quickCapture->cancelOutcome.failNext(boom()); }},
      {"agent answer", [&](CoordinatorRig& r) { r.fakes.answers->actionOutcome.failNext(boom()); }},
      {"entry operations",
       [&](CoordinatorRig& r) { r.fakes.entries->pendingWorkOutcome.failNext(boom()); }},
      {"interrupted meeting",
       [&](CoordinatorRig& r) { r.fakes.meeting->finalizeOutcome.failNext(boom()); }, false},
      {"interrupted dictation",
       [&](CoordinatorRig& r) { r.fakes.voiceInput->keepOutcome.failNext(boom()); }},
      {"voice-input cancel",
       [&](CoordinatorRig& r) { r.fakes.voiceInput->cancelOutcome.failNext(boom()); }},
      {"meeting cancel",
       [&](CoordinatorRig& r) { r.fakes.meeting->cancelOutcome.failNext(boom()); }},
      {"upload queue", [&](CoordinatorRig& r) { r.fakes.uploads->stopOutcome.failNext(boom()); }},
      {"settings flush", [&](CoordinatorRig& r) { r.settings.flushOutcome.failNext(boom()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    CoordinatorRig rig;
    rig.buildAndStart();
    // A running meeting in each case gives shutdown something to save, so a lost recording shows
    // up in the history fake.
    ASSERT_TRUE(runTask(rig.control().startMultiSpeakerRecording()));
    rig.clock.advance(milliseconds(60000));
    // Set after the recording has started, so the failure is waiting when shutdown makes its call.
    c.fail(rig);
    CapturedLog log;

    // The failure must end in the log and not reach the caller that is quitting.
    EXPECT_NO_THROW(runTask(rig.coordinator->shutdown()));

    // One line in all: a failing step must not make a later one fail.
    EXPECT_EQ(log.lines().filter(QStringLiteral("failed")),
              QStringList{QStringLiteral("[SEVERE] orvane.orchestration: shutdown step \"") +
                          QString::fromLatin1(c.step) + QStringLiteral("\" failed: boom")});
    EXPECT_EQ(rig.fakes.history->interruptedMeetings.size(), c.meetingSaved ? 1 : 0);
    // These counts also hold when the step itself is the one failing, because the fake logs the
    // call even if it then fails.
    EXPECT_EQ(rig.fakes.log.count(QStringLiteral("voiceInput.cancel")), 1);
    EXPECT_EQ(rig.fakes.log.count(QStringLiteral("meeting.cancel")), 1);
    EXPECT_EQ(rig.fakes.log.count(QStringLiteral("uploads.stop")), 1);
    EXPECT_EQ(rig.fakes.log.count(QStringLiteral("history.flush")), 1);
    // The settings store does not appear in the shared call log, so its flush is counted
    // separately.
    EXPECT_EQ(rig.settings.flushCalls, 1);
    EXPECT_EQ(rig.state().overlayState, OverlayState(OverlayHidden{}));
  }
}

// A quit while a meeting stop finishes its file waits for that stop: the recording is kept as
// an interrupted meeting, never judged to have no audio and deleted.
TEST(CoordinatorShutdownMeetingTest, AQuitDuringAMeetingStopKeepsTheRecording) {
  CoordinatorRig rig;
  FakeAudioCapture microphone;
  // Puts the real meeting session in place of the fake one, since the behaviour under test lies in
  // how it handles a stop and a quit together. It must be set before buildAndStart(), when the
  // coordinator gets its collaborators.
  rig.fakes.makeMeeting = [&](RecordingHost& host, MeetingHooks hooks) {
    return std::make_unique<DefaultMeetingSession>(
        host, std::move(hooks),
        MeetingSessionParts{microphone, rig.paths, rig.clock, rig.scheduler, std::nullopt});
  };
  rig.buildAndStart();
  // Both readings are set, because a refresh takes `next` and would otherwise undo the grant in
  // `current`.
  rig.fakes.permissions->current.microphone = PermissionStatus::authorized;
  rig.fakes.permissions->next.microphone = PermissionStatus::authorized;
  ASSERT_TRUE(runTask(rig.control().startMultiSpeakerRecording()));
  const std::shared_ptr<FakeAudioCaptureSession> mic = microphone.lastSession();
  ASSERT_TRUE(mic);
  // The test writes the recording itself, at the path the fake capture reports. QFile does not
  // create missing folders, so the folder is made first.
  ASSERT_TRUE(QDir().mkpath(QFileInfo(mic->path()).path()));
  QFile file(mic->path());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(4096, 1));
  file.close();
  // The clock and the capture's own elapsed time are moved by the same 30 seconds, so both agree
  // on the recording's length.
  rig.clock.advance(milliseconds(30000));
  mic->elapsedValue = std::chrono::seconds(30);

  // Holding the capture's answer keeps the stop unfinished, and the stop has to be called before
  // shutdown for the two to overlap.
  mic->stopAnswers.hold();
  Pending stop(rig.control().stopMultiSpeakerRecording());
  Pending shutdown(rig.coordinator->shutdown());
  EXPECT_FALSE(shutdown.done()) << "quit waits for the stop";
  // Both tasks end on this release with no virtual time advanced, so the quit really waited for
  // the stop and did not run into a limit.
  mic->stopAnswers.release();
  EXPECT_TRUE(stop.done());
  EXPECT_TRUE(shutdown.done());
  shutdown.check();

  EXPECT_TRUE(QFileInfo::exists(mic->path()));
  EXPECT_EQ(rig.fakes.log.count(QStringLiteral("history.deleteManagedAudio")), 0);
  // ASSERT, because the next line reads the first element.
  ASSERT_EQ(rig.fakes.history->interruptedMeetings.size(), 1);
  EXPECT_EQ(rig.fakes.history->interruptedMeetings[0]->path, mic->path());
  // The recording went to the history as interrupted, so it must not be queued for processing as
  // well.
  EXPECT_EQ(rig.fakes.log.count(QStringLiteral("meetingWorkflow.enqueue")), 0);
  EXPECT_EQ(rig.state().errorMessage, std::nullopt);
}

TEST_F(CoordinatorShutdownTest, AMeetingRecordingIsSavedAsInterrupted) {
  ASSERT_TRUE(run(control().startMultiSpeakerRecording()));
  clock.advance(milliseconds(60000));
  runTask(coordinator->shutdown());
  ASSERT_EQ(fakes.history->interruptedMeetings.size(), 1);
  EXPECT_EQ(fakes.history->interruptedMeetings[0], fakes.meeting->recording);
  // The time stored is that of the quit, 60 seconds after the clock's start, and not that of the
  // recording's start.
  EXPECT_EQ(fakes.history->interruptedAt, FakeClock::kDefaultStart + milliseconds(60000));
  // The minutes defaults travel with the recording into the history.
  EXPECT_EQ(fakes.history->interruptedMinutesDefaults, fakes.minutesDefaults);
  EXPECT_EQ(state().recorderState, RecorderState(RecorderIdle{}));
}

// A dictation still recording cannot end by itself: the quit does not wait for it, it keeps
// what was recorded at once.
TEST_F(CoordinatorShutdownTest, ADictationStillRecordingIsKeptWithoutWaiting) {
  ASSERT_TRUE(run(control().startSingleSpeakerRecording()));
  Pending shutdown(coordinator->shutdown());
  EXPECT_TRUE(shutdown.done()) << "no virtual time passed";
  shutdown.check();
  // Also guards the order check below: indexOf gives -1 for a missing call, which would count as
  // earlier.
  EXPECT_TRUE(fakes.voiceInput->keptAtQuit);
  // Shutdown did not ask for the end of the run at all.
  EXPECT_EQ(fakes.log.count(QStringLiteral("voiceInput.runFinished")), 0);
  EXPECT_LT(fakes.log.calls.indexOf(QStringLiteral("voiceInput.keepForShutdown")),
            fakes.log.calls.indexOf(QStringLiteral("history.flush")));
}

// A stopped dictation may still deliver its text: the quit waits for it (2 s at most) before
// keeping what is left.
TEST_F(CoordinatorShutdownTest, AStoppedDictationIsAwaitedBeforeItIsKept) {
  ASSERT_TRUE(run(control().startSingleSpeakerRecording()));
  control().stopSingleSpeakerRecording();
  Pending shutdown(coordinator->shutdown());
  EXPECT_FALSE(shutdown.done());
  // Keeping must not begin while the text may still be delivered.
  EXPECT_EQ(fakes.log.count(QStringLiteral("voiceInput.keepForShutdown")), 0);
  // The run ends by itself here, with no time advanced, so the limit plays no part.
  fakes.voiceInput->finishProcessing();
  EXPECT_TRUE(shutdown.done());
  EXPECT_LT(fakes.log.calls.indexOf(QStringLiteral("voiceInput.runFinished")),
            fakes.log.calls.indexOf(QStringLiteral("voiceInput.keepForShutdown")));
}

TEST_F(CoordinatorShutdownTest, AMeetingTooShortToKeepSavesNothing) {
  ASSERT_TRUE(run(control().startMultiSpeakerRecording()));
  // Makes the fake meeting discard its recording; shutdown must then pass nothing to the history,
  // not even an empty entry.
  fakes.meeting->discardRecording = true;
  runTask(coordinator->shutdown());
  EXPECT_TRUE(fakes.history->interruptedMeetings.isEmpty());
}

// A refused start answers false instead of throwing, and the refusal comes before voice input is
// asked to start.
TEST_F(CoordinatorShutdownTest, StartsAreRefusedOnceShutdownBegan) {
  runTask(coordinator->shutdown());
  EXPECT_FALSE(run(control().startSingleSpeakerRecording()));
  EXPECT_FALSE(run(control().startMultiSpeakerRecording()));
  EXPECT_EQ(fakes.log.count(QStringLiteral("voiceInput.start")), 0);
}

TEST_F(CoordinatorShutdownTest, DisposeEndsSubscriptionsAndPublishing) {
  runTask(coordinator->shutdown());
  // Shutdown's calls are cut off, as it also cancels quick capture and that call appears again in
  // the list below.
  const qsizetype before = fakes.log.calls.size();
  runTask(coordinator->dispose());
  EXPECT_EQ(fakes.log.calls.mid(before),
            (QStringList{QStringLiteral("shortcuts.dispose"), QStringLiteral("permissions.dispose"),
                         QStringLiteral("firstRun.dispose"), QStringLiteral("scenes.dispose"),
                         QStringLiteral("uploads.dispose"), QStringLiteral("quickCapture.cancel"),
                         QStringLiteral("history.dispose"), QStringLiteral("entries.dispose"),
                         QStringLiteral("answers.dispose")}));
  // The next three lines poke the coordinator from different sides: a history change, a host call
  // and an overlay event. None may publish a state after dispose.
  const size_t count = published.size();
  fakes.history->emitChanged();
  host().setRecorderState(RecorderProcessing{});
  overlayPort.emitEvent(OverlayCancelRequested{});
  EXPECT_EQ(published.size(), count);
  EXPECT_EQ(state().recorderState, RecorderState(RecorderProcessing{}));  // still computed

  runTask(coordinator->dispose());  // once only
  EXPECT_EQ(fakes.log.count(QStringLiteral("history.dispose")), 1);
}

}  // namespace
}  // namespace orvane::test
