/*
 * Runs operations of a coordinator built over fakes and checks their effects in the shared call
 * log, the coordinator's state, the settings store and the list of published states. The table
 * test sends one operation per row through a coroutine wrapper and compares the whole log, so it
 * fixes the order of calls as well as their names. The remaining tests follow single operations
 * through their edge cases. The log and the published list keep growing across calls, so a test
 * that counts from a given step clears them just before it. Tests about vocabulary run start()
 * before the operation they check.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "core/src/history/history_record.h"
#include "core/src/history/vocabulary_term.h"
#include "core/src/shortcuts/binding_table.h"
#include "core/src/util/orvane_exception.h"
#include "tests/core/orchestration/coordinator_fixture.h"
#include "tests/support/qt_printers.h"

namespace orvane::test {
namespace {

using Op = std::function<QCoro::Task<void>(OrvaneCoordinator&)>;

// Wraps a synchronous operation as a task.
Op sync(std::function<void(OrvaneCoordinator&)> op) {
  // The callable is moved into the closure, and the coroutine body reads it from there and not
  // from its own frame. The closure therefore has to outlive the task, which is what runOp takes
  // care of. The co_return is what makes this lambda a coroutine even though the body never
  // suspends.
  return [op = std::move(op)](OrvaneCoordinator& c) -> QCoro::Task<void> {
    op(c);
    co_return;
  };
}

// Runs `op` with `c` as a coroutine parameter, so the operation's closure stays alive.
QCoro::Task<void> runOp(Op op, OrvaneCoordinator& c) {
  // Awaiting matters here: returning the task of op(c) directly would destroy the parameter op on
  // return, while the inner coroutine could still be reading captures from its closure.
  co_await op(c);
}

// The calls list is the complete log expected for the row, in order. An extra, lost or swapped
// call fails the row.
struct OperationCase {
  const char* name;
  Op op;
  QStringList calls;
};

class CoordinatorOperationsTest : public CoordinatorFixture {
 protected:
  // The log and the published list are emptied after build(), so whatever building the coordinator
  // wrote to them does not count in a test.
  void SetUp() override {
    build();
    fakes.log.calls.clear();
    published.clear();
  }
};

// One coordinator serves all rows, so state left by a row is still there for the next one. Keep
// that in mind when adding or moving rows.
TEST_F(CoordinatorOperationsTest, EachOperationReachesItsController) {
  const QString R = QStringLiteral("R1");
  // Rows with several entries pin an order. Signing out cancels, hides and deselects the answer
  // before the session ends, and a user edit reaches the history before the upload sweep starts.
  // Selecting a record also clears the answer selection, while selecting nullopt does not.
  const OperationCase cases[] = {
      {"startLivePermissionPolling",
       sync([](auto& c) { c.preferences().startLivePermissionPolling(); }),
       {"permissions.startPolling"}},
      {"stopLivePermissionPolling",
       sync([](auto& c) { c.preferences().stopLivePermissionPolling(); }),
       {"permissions.stopPolling"}},
      {"openAccessibilitySettings",
       [](auto& c) { return c.preferences().openAccessibilitySettings(); },
       {"permissions.openSettings.inputInjection"}},
      {"openInputMonitoringSettings",
       [](auto& c) { return c.preferences().openInputMonitoringSettings(); },
       {"permissions.openSettings.globalKeyObservation"}},
      {"openSystemAudioPermissionSettings",
       [](auto& c) { return c.preferences().openSystemAudioPermissionSettings(); },
       {"permissions.openSettings.systemAudioCapture"}},
      {"requestMicrophonePermission",
       [](auto& c) { return c.preferences().requestMicrophonePermission(); },
       {"permissions.request", "permissions.refresh"}},
      {"resumeFromSystemSettings",
       [](auto& c) { return c.preferences().resumeFromSystemSettings(); },
       {"permissions.refresh", "entries.reconcile"}},
      {"manageNotificationPermission",
       [](auto& c) { return c.preferences().manageNotificationPermission(); },
       {"permissions.manageNotifications", "entries.reconcile"}},
      {"completeOnboarding",
       sync([](auto& c) { c.preferences().completeOnboarding(); }),
       {"firstRun.completeOnboarding"}},
      {"restartOnboarding",
       sync([](auto& c) { c.preferences().restartOnboarding(); }),
       {"firstRun.restartOnboarding"}},
      {"openPermissionsGuide",
       sync([](auto& c) { c.preferences().openPermissionsGuide(); }),
       {"firstRun.openPermissionsGuide"}},
      {"setShowOnboarding",
       sync([](auto& c) { c.preferences().setShowOnboarding(false); }),
       {"firstRun.setShowOnboarding.false"}},
      {"setShowLogin",
       sync([](auto& c) { c.preferences().setShowLogin(true); }),
       {"firstRun.setShowLogin.true"}},
      {"signOut",
       [](auto& c) { return c.preferences().signOut(); },
       {"answers.cancelActiveAnswer", "answers.hidePresentedAnswer", "answers.clearSelection",
        "session.signOut"}},
      {"setVoiceInputPolishLevel",
       sync([](auto& c) { c.preferences().setVoiceInputPolishLevel(VoiceInputPolishLevel::off); }),
       {"optimizer.applyPolishLevel"}},
      {"selectHistory",
       sync([R](auto& c) { c.records().selectHistory(R); }),
       {"answers.clearSelection", "history.select"}},
      {"deselectHistory",
       sync([](auto& c) { c.records().selectHistory(std::nullopt); }),
       {"history.select"}},
      {"recordUserEdit",
       [R](auto& c) -> QCoro::Task<void> {
         co_await c.records().recordUserEdit(std::nullopt, R, QStringLiteral("edited"));
       },
       {"history.recordUserEdit", "uploads.sweepNow"}},
      {"retryMeetingTranscription",
       [R](auto& c) -> QCoro::Task<void> { co_await c.records().retryMeetingTranscription(R); },
       {"meetingWorkflow.retryTranscription"}},
      {"refreshContentUploadSummary",
       sync([](auto& c) { c.records().refreshContentUploadSummary(); }),
       {"uploads.recount"}},
      {"clearVocabulary",
       [](auto& c) { return c.records().clearVocabulary(); },
       {"rules.saveVocabulary", "optimizer.applyContext"}},
  };
  for (const OperationCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The fakes are shared by the rows. Without this clearing, the second row would be compared
    // with permissions.startPolling followed by its own permissions.stopPolling.
    fakes.log.calls.clear();
    published.clear();
    runTask(runOp(c.op, *coordinator));
    EXPECT_EQ(fakes.log.calls, c.calls);
  }
}

// A retry sends what the first transcription sent: at most 10 distinct terms of at most 30
// code points, the most recently changed first.
TEST_F(CoordinatorOperationsTest, RetriedTranscriptionSendsTheBoundedKeyTerms) {
  // Fourteen entries go in and ten must come out. Their times are 1000 to 1011 s for term 0 to
  // term 11, 5000 s for the long one and 4000 s for the padded one, so the insertion order differs
  // from the order expected in the result.
  QList<VocabularyTerm> terms;
  for (int i = 0; i < 12; ++i)
    terms << VocabularyTerm(QStringLiteral("term %1").arg(i),
                            Instant(std::chrono::seconds(1000 + i)));
  // This is the newest entry and is 40 characters long, so it has to come first and be cut to 30.
  terms << VocabularyTerm(QString(40, u'x'), Instant(std::chrono::seconds(5000)));
  // Trimmed, this equals term 11 from the loop. The two must merge into one term, and the newer
  // time of 4000 s puts it second.
  terms << VocabularyTerm(QStringLiteral("  term 11 "), Instant(std::chrono::seconds(4000)));
  // The terms are put in the fake before start(), so the coordinator starts up with them.
  fakes.vocabulary = SharedList<VocabularyTerm>::of(terms);
  runTask(coordinator->start());

  runTask(coordinator->records().retryMeetingTranscription(QStringLiteral("M1")));
  // An ASSERT and not an EXPECT, because the next lines dereference retried and must not run when
  // no retry was recorded.
  ASSERT_TRUE(fakes.meetingWorkflow->retried);
  QStringList expected{QString(30, u'x'), QStringLiteral("term 11")};
  // Two places are taken, so term 10 down to term 3 fill the other eight. Terms 2, 1 and 0 are the
  // oldest and fall off the end.
  for (int i = 10; i >= 3; --i)
    expected << QStringLiteral("term %1").arg(i);
  EXPECT_EQ(fakes.meetingWorkflow->retried->keyTerms, expected);
}

TEST_F(CoordinatorOperationsTest, SettingsAndStateFollowTheOperations) {
  coordinator->preferences().setVoiceInputPolishLevel(VoiceInputPolishLevel::off);
  EXPECT_EQ(settings.getString(QStringLiteral("lumeth.voice-input.polish-level.v1")),
            QStringLiteral("off"));
  EXPECT_EQ(state().voiceInputPolishLevel, VoiceInputPolishLevel::off);

  coordinator->preferences().completeOnboarding();
  EXPECT_EQ(settings.getBool(QStringLiteral("lumeth.onboarding.completed.v1")), true);
  // Restarting writes the same key that completing wrote, so the flag goes back from true to
  // false.
  coordinator->preferences().restartOnboarding();
  EXPECT_EQ(settings.getBool(QStringLiteral("lumeth.onboarding.completed.v1")), false);

  // Streaming gets the opposite value from speaker labels, so a retry that swapped these two flags
  // would fail the checks further down.
  coordinator->records().setMeetingAutoSummaryEnabled(false);
  coordinator->records().setMeetingStreamingTranscriptionEnabled(true);
  coordinator->records().setMeetingSpeakerLabelsEnabled(false);
  EXPECT_EQ(settings.getBool(QStringLiteral("lumeth.meeting.auto-summary.enabled.v1")), false);
  EXPECT_EQ(settings.getBool(QStringLiteral("lumeth.meeting.streaming-transcription.enabled.v1")),
            true);
  EXPECT_EQ(settings.getBool(QStringLiteral("lumeth.meeting.speaker-labels.enabled.v1")), false);
  EXPECT_FALSE(state().meetingAutoSummaryEnabled);
  EXPECT_TRUE(state().meetingStreamingTranscriptionEnabled);
  EXPECT_FALSE(state().meetingSpeakerLabelsEnabled);

  // Retrying a transcription passes the state's flags and the vocabulary's terms.
  runTask(coordinator->records().retryMeetingTranscription(QStringLiteral("M1")));
  ASSERT_TRUE(fakes.meetingWorkflow->retried);
  EXPECT_EQ(fakes.meetingWorkflow->retried->recordId, QStringLiteral("M1"));
  EXPECT_TRUE(fakes.meetingWorkflow->retried->streaming);
  EXPECT_FALSE(fakes.meetingWorkflow->retried->speakerLabels);

  // Publications are counted from here on. Writing the value already held adds none, and the real
  // change adds exactly one.
  published.clear();
  coordinator->records().setShowVocabularyManager(false);  // unchanged
  EXPECT_TRUE(published.empty());
  coordinator->records().setShowVocabularyManager(true);
  EXPECT_EQ(published.size(), 1u);

  EXPECT_TRUE(runTask(coordinator->records().copy(QStringLiteral("text"))));
  EXPECT_EQ(textDelivery.copied, QStringList{QStringLiteral("text")});
}

TEST_F(CoordinatorOperationsTest, SelectingTheActiveSectionPublishesNothing) {
  // Home is already the active section of a freshly built coordinator, so this selection changes
  // nothing and must not publish.
  coordinator->selectSection(NavSection::home);
  EXPECT_TRUE(published.empty());
  // The session is signed in before the switch. Entering the voice input section is then expected
  // to fetch the availability exactly once.
  session->signedIn = true;
  coordinator->preferences().selectSection(NavSection::voiceInput);
  EXPECT_EQ(fakes.log.count(QStringLiteral("rules.fetchVoiceAvailability")), 1);
  EXPECT_EQ(state().activeSection, NavSection::voiceInput);
}

TEST_F(CoordinatorOperationsTest, VocabularyChangesSaveAndSkipDuplicates) {
  runTask(coordinator->start());
  // Cleared after start(), so that the checks below see only what the two additions publish.
  fakes.log.calls.clear();
  published.clear();
  runTask(coordinator->records().addVocabulary(QStringLiteral("  Orvane ")));  // exists
  EXPECT_TRUE(published.empty());
  EXPECT_FALSE(fakes.savedVocabulary);

  runTask(coordinator->records().addVocabulary(QStringLiteral("gRPC")));
  ASSERT_TRUE(fakes.savedVocabulary);
  // Four is the three terms present after start() plus the new one. The term that was refused as a
  // duplicate, despite its surrounding spaces, is not among them, and the new term goes to the
  // front.
  EXPECT_EQ(fakes.savedVocabulary->size(), 4);
  EXPECT_EQ(state().vocabulary.get().front().term, QStringLiteral("gRPC"));
  EXPECT_EQ(published.size(), 1u);

  // Removal goes by the id of the term and not by its text. It takes the list from four terms back
  // to three.
  const QString id = state().vocabulary.get().front().id;
  runTask(coordinator->records().removeVocabulary(id));
  EXPECT_EQ(state().vocabulary.size(), 3);
}

TEST_F(CoordinatorOperationsTest, DeletingRecords) {
  HistoryRecord record;
  record.id = QStringLiteral("R1");
  record.audioFilePath = QStringLiteral("/elsewhere/a.wav");
  fakes.history->recordsValue = SharedList<HistoryRecord>::of({record});

  // An unknown id gives false and must leave no trace: no controller call, not even a recount, and
  // no toast.
  EXPECT_FALSE(runTask(coordinator->records().deleteHistoryRecord(QStringLiteral("nope"))));
  EXPECT_TRUE(fakes.log.calls.isEmpty());
  EXPECT_TRUE(state().toasts.isEmpty());

  // The fake reports that the audio lies outside the managed storage and was left alone. The
  // deletion still counts as successful, and a toast tells the user that the file was kept.
  fakes.history->deletionResult = HistoryAudioDeletionResult::skippedUnmanaged;
  EXPECT_TRUE(runTask(coordinator->records().deleteHistoryRecord(QStringLiteral("R1"))));
  // The recording is let go before the record goes, so a kill in between cannot bring it back.
  EXPECT_EQ(fakes.log.calls,
            (QStringList{"history.releaseAudio", "history.remove", "uploads.forgetRecord",
                         "history.deleteManagedAudio", "uploads.recount"}));
  ASSERT_EQ(state().toasts.size(), 1);
  EXPECT_EQ(state().toasts.front().message.messageKey,
            QStringLiteral("historyExternalAudioPreservedMessage"));

  // Clearing everything forgets uploads and deletes audio before it empties the history. A single
  // deletion works the other way round and removes the record before its upload is forgotten.
  fakes.log.calls.clear();
  runTask(coordinator->records().clearHistory());
  EXPECT_EQ(fakes.log.calls, (QStringList{"uploads.forgetRecord", "history.deleteManagedAudio",
                                          "history.clear", "uploads.recount"}));
}

// A reapplication needs a bound shortcut plus one of two triggers: input monitoring has just
// become authorized, or the runtime is blocked. A runtime disabled for this launch stays off even
// when the permission has just arrived.
TEST_F(CoordinatorOperationsTest, RefreshReappliesTheRegistrationOnlyWhenItIsNeeded) {
  BindingTable bound = BindingTable{}.withChord(ShortcutIntent::voiceInput,
                                                StoredChord::keyed(QStringLiteral("KeyD")));
  fakes.shortcuts->bindingsValue = Shared<BindingTable>::of(bound);
  // The before field is the permission held ahead of the refresh. The status after it is
  // authorized in each row, so denied means just granted.
  struct Case {
    const char* name;
    PermissionStatus before;
    std::optional<HotkeyRuntimeState> runtime;
    bool bindings;
    bool reapplied;
  };
  // The last row has both triggers, a new grant and a blocked runtime, and still expects no
  // registration because the binding table is empty.
  const Case cases[] = {
      {"just granted while running", PermissionStatus::denied, HotkeyRuntimeState::running, true,
       true},
      {"granted while blocked", PermissionStatus::authorized, HotkeyRuntimeState::blocked, true,
       true},
      {"already granted and running", PermissionStatus::authorized, HotkeyRuntimeState::running,
       true, false},
      {"off for this launch", PermissionStatus::denied, HotkeyRuntimeState::disabledThisLaunch,
       true, false},
      {"nothing bound", PermissionStatus::denied, HotkeyRuntimeState::blocked, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row sets all its inputs again, because the coordinator and the fakes still carry what
    // the previous row left, including the authorized status.
    fakes.shortcuts->bindingsValue = Shared<BindingTable>::of(c.bindings ? bound : BindingTable{});
    fakes.shortcuts->runtimeStateValue = c.runtime;
    fakes.permissions->current.inputMonitoring = c.before;
    fakes.permissions->next.inputMonitoring = PermissionStatus::authorized;
    fakes.log.calls.clear();
    runTask(coordinator->preferences().refreshPermissions());
    // Only this entry is counted, because a refresh may log other calls too and those are not the
    // subject here.
    EXPECT_EQ(fakes.log.count(QStringLiteral("shortcuts.applyRegistration")), c.reapplied ? 1 : 0);
    EXPECT_EQ(state().permissions.inputMonitoring, PermissionStatus::authorized);
  }
}

TEST_F(CoordinatorOperationsTest, FailedNotificationActionBecomesAToast) {
  // The failure is armed for the next action only. The task must still finish normally, with the
  // exception turned into a single toast.
  fakes.permissions->actionOutcome.failNext(OrvaneException(QStringLiteral("no bus")));
  runTask(coordinator->preferences().manageNotificationPermission());
  ASSERT_EQ(state().toasts.size(), 1);
  EXPECT_EQ(state().toasts.front().message.messageKey,
            QStringLiteral("notificationPermissionActionFailed"));
}

TEST_F(CoordinatorOperationsTest, SystemAudioProbeRunsOnceAndLeavesNoFile) {
  // The probe path lies in one of these directories. Without them, creating the file below would
  // fail.
  runTask(paths.ensureDirectories());
  const QString probe =
      paths.meetingUploadTempDir() + QStringLiteral("/system-audio-permission.wav");
  // Pending holds the operation while it is unfinished, because it waits on the fake scheduler.
  // That leaves room to act as the recorder between its start and its cancellation.
  Pending<void> first(coordinator->preferences().ensureSystemAudioPermissionAsked());
  ASSERT_EQ(systemAudio.started, QStringList{probe});
  // Opening for writing creates the file, so its absence later proves that the operation deleted
  // it and not merely that it never existed.
  ASSERT_TRUE(QFile(probe).open(QIODevice::WriteOnly));  // what a recorder leaves behind
  EXPECT_FALSE(first.done());
  // 600 ms of fake time must be enough for the probe to cancel the recording, delete the file and
  // refresh the permissions once.
  scheduler.advance(Millis(600));
  ASSERT_TRUE(first.done());
  first.check();
  EXPECT_EQ(systemAudio.cancelCalls, 1);
  EXPECT_FALSE(QFile::exists(probe));
  EXPECT_EQ(fakes.log.count(QStringLiteral("permissions.refresh")), 1);

  runTask(coordinator->preferences().ensureSystemAudioPermissionAsked());
  EXPECT_EQ(systemAudio.started.size(), 1);
}

TEST_F(CoordinatorOperationsTest, SystemAudioProbeSkipsAKnownStatusAndSurvivesAFailedStart) {
  // A known status needs no probe, and skipping it does not use up the one attempt: the unknown
  // status below still starts a recording.
  fakes.permissions->current.systemAudio = PermissionStatus::denied;
  runTask(coordinator->preferences().ensureSystemAudioPermissionAsked());
  EXPECT_TRUE(systemAudio.started.isEmpty());

  fakes.permissions->current.systemAudio = PermissionStatus::unknown;
  // A failed start must not reach the caller. The recorder is still cancelled, but the permissions
  // are not refreshed.
  systemAudio.startOutcome.failNext(OrvaneException(QStringLiteral("no monitor")));
  runTask(coordinator->preferences().ensureSystemAudioPermissionAsked());
  EXPECT_EQ(systemAudio.cancelCalls, 1);
  EXPECT_EQ(fakes.log.count(QStringLiteral("permissions.refresh")), 0);
  runTask(coordinator->preferences().ensureSystemAudioPermissionAsked());
  EXPECT_EQ(systemAudio.started.size(), 1);  // once per run, failure included
}

TEST_F(CoordinatorOperationsTest, SignOutStopsTheUploadQueue) {
  // Both changes arrive as session publications and not through preferences().signOut(), so the
  // queue has to follow the session itself.
  session->publish(true);
  ASSERT_TRUE(fakes.uploads->running);
  session->publish(false);
  EXPECT_EQ(fakes.log.count(QStringLiteral("uploads.stop")), 1);
  EXPECT_FALSE(fakes.uploads->running);
}

TEST_F(CoordinatorOperationsTest, SignOutClearsTheErrorMessage) {
  host().setErrorMessage(LocalizedMessage::literal(QStringLiteral("boom")));
  runTask(coordinator->preferences().signOut());
  EXPECT_FALSE(state().errorMessage);
}

}  // namespace
}  // namespace orvane::test
