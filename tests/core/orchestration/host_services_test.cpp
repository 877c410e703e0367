/*
 * Drives the coordinator through its host interface, its section and session entry points and the
 * hooks it gives its collaborators, then compares the published state with what the fakes
 * recorded. The two fixtures differ in when the session signs in: one starts the coordinator as
 * built, the other arranges a signed-in session first, so its tests begin with a known cloud
 * availability. Time comes from a fake clock and a manual scheduler, so expiry and timeouts happen
 * only when a test advances them. Availability answers can be held and released, which lets a test
 * place a second check, a direct update or a shutdown between question and answer.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/src/history/history_record.h"
#include "core/src/util/orvane_exception.h"
#include "tests/core/orchestration/coordinator_fixture.h"
#include "tests/support/captured_log.h"
#include "tests/support/qt_printers.h"

namespace orvane::test {
namespace {

using std::chrono::milliseconds;

// Each test begins with a coordinator that has been started, so calls and publications from the
// start are already recorded. Assertions therefore compare with a count taken beforehand or look
// at the end of a list.
class HostServicesTest : public CoordinatorFixture {
 protected:
  void SetUp() override { buildAndStart(); }
  // Returns how many states were published while the action ran. It takes the difference of two
  // sizes, so earlier publications do not count.
  size_t publishes(const std::function<void()>& action) {
    const size_t before = published.size();
    action();
    return published.size() - before;
  }
};

TEST_F(HostServicesTest, SettersPublishOnlyWhenTheValueChanged) {
  // The recorder is idle after the start, so setting idle again is no change and publishes
  // nothing. Processing then publishes once, and an equal second value does not.
  EXPECT_EQ(publishes([&] { host().setRecorderState(RecorderIdle{}); }), 0u);
  EXPECT_EQ(publishes([&] { host().setRecorderState(RecorderProcessing{}); }), 1u);
  EXPECT_EQ(publishes([&] { host().setRecorderState(RecorderProcessing{}); }), 0u);

  EXPECT_EQ(publishes([&] { host().setLivePreviewText(QStringLiteral("he")); }), 1u);
  EXPECT_EQ(publishes([&] { host().setLivePreviewText(QStringLiteral("he")); }), 0u);
  EXPECT_EQ(state().voiceInputLivePreviewText, QStringLiteral("he"));

  EXPECT_EQ(publishes([&] { host().setInputLevel(1.7); }), 1u);
  EXPECT_EQ(publishes([&] { host().setInputLevel(1.7); }), 0u);
  EXPECT_EQ(state().inputLevel, 1.7);  // kept unclamped in the state
  // The overlay gets 1.7 limited to 1.0 while the state keeps 1.7. The single element also shows
  // that the repeated level did not reach the overlay a second time.
  EXPECT_EQ(overlayPort.levels, QList<double>{1.0});

  EXPECT_EQ(publishes([&] { host().setElapsed(milliseconds(500)); }), 1u);
  EXPECT_EQ(publishes([&] { host().setElapsed(milliseconds(500)); }), 0u);
  EXPECT_EQ(state().recordingElapsed, milliseconds(500));

  // The error message always publishes, also when there was none.
  EXPECT_EQ(publishes([&] { host().setErrorMessage(std::nullopt); }), 1u);
  const LocalizedMessage error = LocalizedMessage::keyed(QStringLiteral("errorNetwork"));
  EXPECT_EQ(publishes([&] { host().setErrorMessage(error); }), 1u);
  EXPECT_EQ(state().errorMessage, error);
  EXPECT_EQ(publishes([&] { host().setErrorMessage(std::nullopt); }), 1u);
  EXPECT_FALSE(state().errorMessage);
}

TEST_F(HostServicesTest, ElapsedTimeProbesShortcutHealthOnlyWhileRecording) {
  host().setElapsed(milliseconds(500));
  // The elapsed time did change here, but nothing is being recorded, so shortcut health is not
  // probed.
  EXPECT_EQ(fakes.shortcuts->healthProbes, 0);
  ASSERT_TRUE(run(control().startSingleSpeakerRecording()));
  host().setElapsed(milliseconds(1000));
  host().setElapsed(milliseconds(1000));
  // The total covers the start of the recording and both calls. The second 1000 ms equals the
  // first, so it adds no probe.
  EXPECT_EQ(fakes.shortcuts->healthProbes, 1);
}

TEST_F(HostServicesTest, LatencyReportIsKeptLoggedAndPublished) {
  CapturedLog log(LogLevel::info);
  host().recordVoiceInputLatencyReport(QStringLiteral("Lumeth VoiceInputLatency: total=812ms"));
  EXPECT_EQ(state().lastVoiceInputLatencyReport,
            QStringLiteral("Lumeth VoiceInputLatency: total=812ms"));
  // Exactly one line must carry the report; a second one would mean it is logged twice.
  EXPECT_EQ(log.lines().filter(QStringLiteral("total=812ms")).size(), 1);
}

TEST_F(HostServicesTest, PersistingADictationStoresItAndMakesItTheLatestResult) {
  const Shared<SpeechTextEnvelope> envelope = opaqueShared<SpeechTextEnvelope>();
  // Moves the clock off its starting time, so that the insertion time checked below must have been
  // read when the result was persisted.
  clock.advance(milliseconds(2500));
  const Shared<HistoryRecord> record = run(
      host().persistVoiceInputResult(envelope, QStringLiteral("/rec/singleSpeaker-1.wav"), 3.5));
  EXPECT_EQ(record, fakes.history->insertedRecord);
  EXPECT_EQ(fakes.history->insertedEnvelope, envelope);
  EXPECT_EQ(fakes.history->insertedAudioPath, QStringLiteral("/rec/singleSpeaker-1.wav"));
  EXPECT_EQ(fakes.history->insertedDuration, 3.5);
  EXPECT_EQ(fakes.history->insertedAt, FakeClock::kDefaultStart + milliseconds(2500));
  EXPECT_EQ(fakes.history->latestRecord, record);
  EXPECT_EQ(state().latestResult, envelope);
  // Only the last three calls matter, as the start has logged its own. The order is the rule: the
  // record is inserted first, then made the latest result, and then uploads are counted again.
  EXPECT_EQ(
      fakes.log.calls.mid(fakes.log.calls.size() - 3),
      (QStringList{QStringLiteral("history.insertVoiceInputResult"),
                   QStringLiteral("history.setLatestResult"), QStringLiteral("uploads.recount")}));
}

TEST_F(HostServicesTest, AFailedInsertionReachesTheCallerAndChangesNothing) {
  // Makes the next insertion throw. The exception has to come out of the returned task, with no
  // latest result set and no state published, so that the caller sees either a complete result or
  // none.
  fakes.history->insertOutcome.failNext(OrvaneException(QStringLiteral("disk full")));
  const size_t before = published.size();
  EXPECT_THROW(run(host().persistVoiceInputResult(opaqueShared<SpeechTextEnvelope>(),
                                                  QStringLiteral("/rec/a.wav"), 1)),
               OrvaneException);
  EXPECT_FALSE(state().latestResult.isSet());
  EXPECT_EQ(published.size(), before);
}

TEST_F(HostServicesTest, ToastsArePresentedAndExpire) {
  host().presentToast(ToastItem(LocalizedMessage::keyed(QStringLiteral("m")),
                                LocalizedMessage::keyed(QStringLiteral("t"))),
                      std::nullopt);
  host().presentMeetingStreamFallbackToast();
  ASSERT_EQ(state().toasts.size(), 2);
  EXPECT_EQ(state().toasts[1].title.messageKey, QStringLiteral("uiLiveTranscriptUnavailable"));
  // Takes the first toast away by its id and leaves the fallback toast, so the expiry below is
  // tested on a toast nobody dismissed.
  host().dismissToast(state().toasts[0].id);
  EXPECT_EQ(state().toasts.size(), 1);
  scheduler.advance(milliseconds(6000));
  EXPECT_TRUE(state().toasts.isEmpty());
}

// Replaces the base set-up instead of extending it, because the sign-in flag has to be set after
// the session exists and before the start restores it. Calling the base version would start the
// coordinator signed out.
class AvailabilityTest : public HostServicesTest {
 protected:
  void SetUp() override {
    build();
    session->restoreSignsIn = true;
    runTask(coordinator->start());
  }
};

TEST_F(AvailabilityTest, OnlyTheNewestCheckIsApplied) {
  // The start has already applied streaming. The answers queued below are different values, so
  // whichever is applied shows up in the state.
  ASSERT_EQ(state().cloudVoiceAvailability, CloudVoiceAvailability::streaming);
  fakes.availability.hold();
  fakes.availability.enqueue(CloudVoiceAvailability::batch);        // the first check's answer
  fakes.availability.enqueue(CloudVoiceAvailability::unavailable);  // the second's
  // Both checks are pending at once because answers are held. The first is to get batch and the
  // second unavailable; both tasks finish on release, but only the second may write its answer.
  Pending first(host().refreshCloudVoiceAvailability());
  Pending second(host().refreshCloudVoiceAvailability());
  fakes.availability.release();  // both answer; the first one is stale
  EXPECT_TRUE(first.done() && second.done());
  EXPECT_EQ(state().cloudVoiceAvailability, CloudVoiceAvailability::unavailable);
}

TEST_F(AvailabilityTest, AnAnswerArrivingAfterAnAppliedValueIsDropped) {
  fakes.availability.hold();
  fakes.availability.enqueue(CloudVoiceAvailability::batch);
  Pending check(host().refreshCloudVoiceAvailability());
  // Setting the value directly makes the pending check stale although no newer check was started.
  // Its batch answer must not overwrite what was learned in the meantime.
  host().setCloudVoiceAvailability(CloudVoiceAvailability::unavailable);  // a cloud run learned it
  fakes.availability.release();
  EXPECT_TRUE(check.done());
  EXPECT_EQ(state().cloudVoiceAvailability, CloudVoiceAvailability::unavailable);
}

TEST_F(AvailabilityTest, FailuresAndSilenceCountAsUnknown) {
  fakes.availability.failNext(OrvaneException(QStringLiteral("offline")));
  // The failure does not reach the caller: the task ends normally and the state changes from
  // streaming to unknown.
  run(host().refreshCloudVoiceAvailability());
  EXPECT_EQ(state().cloudVoiceAvailability, CloudVoiceAvailability::unknown);

  // Puts a known value back, since the state is already unknown and the timeout below could not be
  // told from the failure above.
  host().setCloudVoiceAvailability(CloudVoiceAvailability::streaming);
  fakes.availability.hold();
  Pending check(host().refreshCloudVoiceAvailability());
  // The wait is limited to ten seconds of scheduler time: after 9999 ms the check is still
  // pending, and one millisecond more ends it with unknown.
  scheduler.advance(milliseconds(9999));
  EXPECT_FALSE(check.done());
  scheduler.advance(milliseconds(1));
  EXPECT_TRUE(check.done());
  EXPECT_EQ(state().cloudVoiceAvailability, CloudVoiceAvailability::unknown);
  fakes.availability.release();  // the late answer changes nothing
  EXPECT_EQ(state().cloudVoiceAvailability, CloudVoiceAvailability::unknown);
}

TEST_F(AvailabilityTest, SignedOutOrWithoutTheServiceTheAnswerIsUnknownAtOnce) {
  // Without the service, the streaming value from the start is replaced by unknown, with no answer
  // to wait for.
  fakes.hasVoiceService = false;
  run(host().refreshCloudVoiceAvailability());
  EXPECT_EQ(state().cloudVoiceAvailability, CloudVoiceAvailability::unknown);
  fakes.hasVoiceService = true;
  session->signedIn = false;
  const qsizetype asked = fakes.log.count(QStringLiteral("rules.fetchVoiceAvailability"));
  run(host().refreshCloudVoiceAvailability());
  // The state was already unknown from the first half, so it would prove nothing here. The
  // unchanged call count shows that a signed-out session is not asked about at all.
  EXPECT_EQ(fakes.log.count(QStringLiteral("rules.fetchVoiceAvailability")), asked);
}

TEST_F(AvailabilityTest, NoAnswerIsAppliedDuringShutdownOrAfterDispose) {
  fakes.availability.hold();
  fakes.availability.enqueue(CloudVoiceAvailability::batch);
  Pending check(host().refreshCloudVoiceAvailability());
  // The shutdown runs while the check is still waiting. The batch answer released afterwards is
  // dropped, so the state keeps streaming.
  runTask(coordinator->shutdown());
  fakes.availability.release();
  EXPECT_EQ(state().cloudVoiceAvailability, CloudVoiceAvailability::streaming);

  runTask(coordinator->dispose());
  // After dispose even a direct update is ignored, not just the answer of a check.
  host().setCloudVoiceAvailability(CloudVoiceAvailability::batch);
  EXPECT_EQ(state().cloudVoiceAvailability, CloudVoiceAvailability::streaming);
}

TEST_F(HostServicesTest, SessionChangesCheckAvailabilityStartUploadsAndToastExpiryOnce) {
  // Cleared first, so that the flag seen below can only come from the session change and not from
  // the start.
  fakes.uploads->running = false;
  const qsizetype asked = fakes.log.count(QStringLiteral("rules.fetchVoiceAvailability"));
  session->publish(true);
  EXPECT_EQ(fakes.log.count(QStringLiteral("rules.fetchVoiceAvailability")), asked + 1);
  EXPECT_TRUE(fakes.uploads->running);
  EXPECT_TRUE(state().signedIn);
  session->publish(true);  // no change of the flag: no new check
  EXPECT_EQ(fakes.log.count(QStringLiteral("rules.fetchVoiceAvailability")), asked + 1);

  const auto expiredToasts = [&] {
    return std::count_if(state().toasts.begin(), state().toasts.end(), [](const ToastItem& t) {
      return t.title.messageKey == QStringLiteral("sessionExpiredToastTitle");
    });
  };
  // Two equal expiry reports give one toast. The report without expiry in between arms it again,
  // so the fourth one brings the count to 2. The scheduler stands still, so the first toast is
  // still there to be counted.
  session->publish(false, true);
  session->publish(false, true);
  EXPECT_EQ(expiredToasts(), 1);
  session->publish(false, false);
  session->publish(false, true);
  EXPECT_EQ(expiredToasts(), 2);
  EXPECT_FALSE(state().signedIn);
}

TEST_F(HostServicesTest, SelectingTheDictationSectionChecksTheCloud) {
  const qsizetype asked = fakes.log.count(QStringLiteral("rules.fetchVoiceAvailability"));
  const size_t before = published.size();
  coordinator->selectSection(NavSection::home);  // already active
  EXPECT_EQ(published.size(), before);
  // A signed-out session would not be asked about, so the selection could not raise the count
  // without this.
  session->signedIn = true;
  coordinator->selectSection(NavSection::voiceInput);
  EXPECT_EQ(state().activeSection, NavSection::voiceInput);
  EXPECT_EQ(fakes.log.count(QStringLiteral("rules.fetchVoiceAvailability")), asked + 1);
}

TEST_F(HostServicesTest, HooksOpenTheMainWindowWhereTheSessionsAsk) {
  QList<NavSection> opened;
  coordinator->setOnOpenMainWindow([&opened](NavSection s) { opened << s; });
  fakes.quickCapture->hooks.showTasks();
  fakes.meetingWorkflow->hooks.openRecord(QStringLiteral("R1"));
  // The list keeps the order of the hooks: tasks from quick capture, then history from the
  // meeting, which also selects the record R1.
  EXPECT_EQ(opened, (QList<NavSection>{NavSection::tasks, NavSection::history}));
  EXPECT_EQ(fakes.history->selected, QStringLiteral("R1"));
  EXPECT_EQ(state().activeSection, NavSection::history);
  // The same hook answers differently once the setting is written, so it has to read the language
  // at each call rather than keep the one from its creation.
  EXPECT_EQ(fakes.quickCapture->hooks.uiLanguage(), QStringLiteral("zh-Hans"));
  settings.setString(QStringLiteral("lumeth.ui.language"), QStringLiteral("en"));
  EXPECT_EQ(fakes.quickCapture->hooks.uiLanguage(), QStringLiteral("en"));
}

TEST_F(HostServicesTest, RecordingsAreDiscardedOnlyWhenNoRecordRefersToThem) {
  fakes.history->referenced = {QStringLiteral("/rec/kept.wav")};
  // Of the three paths, the first is still referenced and the second is empty, so just the third
  // reaches the deletion.
  run(fakes.voiceInput->hooks.discardRecording(QStringLiteral("/rec/kept.wav")));
  run(fakes.voiceInput->hooks.discardRecording(QString()));
  run(fakes.voiceInput->hooks.discardRecording(QStringLiteral("/rec/dropped.wav")));
  EXPECT_EQ(fakes.history->deletedAudio, QStringList{QStringLiteral("/rec/dropped.wav")});
  // The meeting's hook hands the outcome of the deletion back to its caller.
  EXPECT_EQ(run(fakes.meeting->hooks.deleteRecording(QStringLiteral("/rec/m.flac"))),
            HistoryAudioDeletionResult::deleted);
}

TEST_F(HostServicesTest, AFailedReminderReconciliationIsOnlyLogged) {
  CapturedLog log;
  fakes.entries->reconcileOutcome.failNext(OrvaneException(QStringLiteral("denied")));
  // A task that let the exception through would fail the test here; the one log line is the only
  // trace of the failure.
  run(fakes.permissions->hooks.notificationStatusChanged());
  EXPECT_EQ(log.lines()
                .filter(QStringLiteral("Could not reconcile reminders after permission change"))
                .size(),
            1);
}

TEST_F(HostServicesTest, CollaboratorChangesArePublishedWithTheirValues) {
  // Forty-two default records are enough, as only their number is compared. Changing the fake does
  // nothing by itself; the coordinator reads the values when the change is emitted.
  fakes.history->recordsValue = SharedList<HistoryRecord>::of(QList<HistoryRecord>(42));
  fakes.history->selected = QStringLiteral("R9");
  fakes.history->emitChanged();
  EXPECT_EQ(state().history.size(), 42);
  EXPECT_EQ(state().selectedHistoryId, QStringLiteral("R9"));

  fakes.entries->openTasks = 3;
  fakes.entries->emitChanged();
  EXPECT_EQ(state().openTaskCount, 3);

  // A capture failure and a native error stay until both are gone.
  fakes.shortcuts->failure = opaqueShared<ShortcutValidationFailure>();
  fakes.shortcuts->failureIntent = ShortcutIntent::meeting;
  fakes.shortcuts->emitChanged();
  EXPECT_EQ(state().shortcutCaptureFailure, fakes.shortcuts->failure);
  fakes.shortcuts->failure = {};
  fakes.shortcuts->failureIntent.reset();
  fakes.shortcuts->nativeErrorValue = NativeShortcutError::reserved;
  // The source no longer reports a capture failure, but a native error arrived with the same
  // change, so the state still holds the earlier failure next to it.
  fakes.shortcuts->emitChanged();
  EXPECT_TRUE(state().shortcutCaptureFailure.isSet());
  EXPECT_EQ(state().nativeShortcutError, NativeShortcutError::reserved);
  fakes.shortcuts->nativeErrorValue.reset();
  fakes.shortcuts->emitChanged();
  EXPECT_FALSE(state().shortcutCaptureFailure.isSet());
  EXPECT_FALSE(state().shortcutCaptureFailureIntent);
  EXPECT_FALSE(state().nativeShortcutError);

  // A scene change reaches the optimiser before it is published.
  const qsizetype contexts = fakes.optimizer->contexts.size();
  // The comparison below is by this new selection, so a context built from the previous scenes
  // would fail it. The context count is relative because some may have been passed on before.
  fakes.scenes->current = opaqueShared<SceneSelection>();
  fakes.scenes->emitChanged();
  EXPECT_EQ(fakes.optimizer->contexts.size(), contexts + 1);
  EXPECT_EQ(fakes.optimizer->contexts.constLast().scenes, fakes.scenes->current);
  EXPECT_EQ(state().scenes, fakes.scenes->current);
}

}  // namespace
}  // namespace orvane::test
