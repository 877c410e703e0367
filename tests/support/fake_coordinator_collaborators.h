/*
 * Supplies the coordinator with its collaborators: each make method builds a fake around the
 * shared log, notes its address through keep() and gives ownership away. A test scripts and
 * inspects the fakes through those pointers, which are null until the matching make method has run
 * and dangle once the owner destroys the fake. Vocabulary, settings and voice availability are
 * answered from public fields, which a test can change between calls. This object has to outlive
 * what it builds, because the fakes write to its log.
 */
#pragma once

#include <QDir>
#include <QTemporaryDir>
#include <functional>

#include "core/src/diagnostics/meeting_transcription_diagnostics_store.h"
#include "core/src/diagnostics/voice_input_run_diagnostics_store.h"
#include "core/src/history/vocabulary_term.h"
#include "core/src/orchestration/coordinator_collaborators.h"
#include "tests/support/call_log.h"
#include "tests/support/fake_answer_controller.h"
#include "tests/support/fake_answers.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_entry_controller.h"
#include "tests/support/fake_final_text_optimizer.h"
#include "tests/support/fake_first_run_controller.h"
#include "tests/support/fake_history_controller.h"
#include "tests/support/fake_meeting_session.h"
#include "tests/support/fake_meeting_workflow.h"
#include "tests/support/fake_permissions_controller.h"
#include "tests/support/fake_quick_capture_session.h"
#include "tests/support/fake_recording_retention.h"
#include "tests/support/fake_scene_detector.h"
#include "tests/support/fake_shortcut_controller.h"
#include "tests/support/fake_upload_controller.h"
#include "tests/support/fake_voice_input_session.h"
#include "tests/support/opaque_values.h"

namespace orvane::test {

// Builds in-memory fakes of every collaborator and keeps a pointer to each (owned by the
// coordinator once built). All fakes write their calls to `log`. The diagnostics stores are
// real, in a temporary folder of their own; `makeEntries`, when set, builds the entry
// controller instead of the fake (`entries` then stays null).
class FakeCoordinatorCollaborators final : public CoordinatorCollaborators {
 public:
  std::unique_ptr<HistoryController> makeHistoryController() override {
    return keep(history, std::make_unique<FakeHistoryController>(log));
  }
  std::unique_ptr<PermissionsController> makePermissionsController(
      PermissionsHooks hooks) override {
    return keep(permissions, std::make_unique<FakePermissionsController>(log, std::move(hooks)));
  }
  std::unique_ptr<FirstRunController> makeFirstRunController(FirstRunHooks hooks) override {
    return keep(firstRun, std::make_unique<FakeFirstRunController>(log, std::move(hooks)));
  }
  std::unique_ptr<CoordinatorShortcutController> makeShortcutController(
      ShortcutHooks hooks) override {
    return keep(shortcuts, std::make_unique<FakeShortcutController>(log, std::move(hooks)));
  }
  std::unique_ptr<SceneDetector> makeSceneDetector() override {
    return keep(scenes, std::make_unique<FakeSceneDetector>(log));
  }
  std::unique_ptr<UploadController> makeUploadController(UploadHooks hooks) override {
    return keep(uploads, std::make_unique<FakeUploadController>(log, std::move(hooks)));
  }
  std::unique_ptr<EntryController> makeEntryController() override {
    // A replacement built here receives nothing from this object, so its calls reach `log` only if
    // the test's function passes the log on.
    if (makeEntries)
      return makeEntries();
    return keep(entries, std::make_unique<FakeEntryController>(log));
  }
  std::unique_ptr<AnswerController> makeAnswerController(AnswerHooks hooks) override {
    // The fake answer controller takes only the log, so the hooks are kept here, where a test can
    // call them as the real controller would.
    answerHooks = std::move(hooks);
    return keep(answers, std::make_unique<FakeAnswerController>(log));
  }
  std::unique_ptr<QuickCaptureSession> makeQuickCaptureSession(RecordingHost& host,
                                                               QuickCaptureHooks hooks) override {
    return keep(quickCapture,
                std::make_unique<FakeQuickCaptureSession>(log, host, std::move(hooks)));
  }
  std::unique_ptr<VoiceInputSession> makeVoiceInputSession(RecordingHost& host,
                                                           VoiceInputHooks hooks) override {
    return keep(voiceInput, std::make_unique<FakeVoiceInputSession>(log, host, std::move(hooks)));
  }
  std::unique_ptr<MeetingSession> makeMeetingSession(RecordingHost& host,
                                                     MeetingHooks hooks) override {
    // Both branches move `hooks` away; the early return makes sure that only one of them does.
    if (makeMeeting)
      return makeMeeting(host, std::move(hooks));
    return keep(meeting, std::make_unique<FakeMeetingSession>(log, host, std::move(hooks)));
  }
  std::unique_ptr<MeetingWorkflow> makeMeetingWorkflow(RecordingHost& host,
                                                       MeetingWorkflowHooks hooks) override {
    return keep(meetingWorkflow,
                std::make_unique<FakeMeetingWorkflow>(log, host, std::move(hooks)));
  }
  std::unique_ptr<RecordingRetention> makeRecordingRetention() override {
    return keep(retention, std::make_unique<FakeRecordingRetention>(log));
  }
  std::unique_ptr<FinalTextOptimizer> makeFinalTextOptimizer() override {
    return keep(optimizer, std::make_unique<FakeFinalTextOptimizer>(log));
  }

  VoiceInputRunDiagnosticsStore& voiceInputRunDiagnostics() override { return voiceRuns; }
  MeetingTranscriptionDiagnosticsStore& meetingTranscriptionDiagnostics() override {
    return meetingFallbacks;
  }
  DiagnosticsRuntimeFacts diagnosticsFacts() override { return facts; }

  QCoro::Task<SharedList<VocabularyTerm>> loadVocabulary() override {
    log.add(QStringLiteral("rules.loadVocabulary"));
    // Logged before this wait, so a load that is held or fails is still recorded.
    co_await vocabularyOutcome.pass();
    // An explicit copy, because QCoro may move from an lvalue given to co_return, and the next
    // load would then find the member emptied. FakeAnswers::next() does the same.
    co_return SharedList<VocabularyTerm>(vocabulary);
  }
  QCoro::Task<void> saveVocabulary(SharedList<VocabularyTerm> terms) override {
    log.add(QStringLiteral("rules.saveVocabulary"));
    // Only recorded: `vocabulary` stays as it was, so a load after a save still gives the earlier
    // terms. A test that needs the saved ones must copy them over.
    savedVocabulary = terms;
    co_return;
  }
  // This and the other plain settings are read without a log entry.
  Shared<MeetingMinutesGenerationOptions> loadMinutesDefaults() override { return minutesDefaults; }
  bool meetingStreamingEnabled() override { return streaming; }
  VoiceInputPolishLevel resolvePolishLevel(bool onboardingCompleted) override {
    // Keeps the argument of the latest call only. The level returned does not depend on it.
    polishLevelAskedWithOnboarding = onboardingCompleted;
    return polishLevel;
  }
  bool hasVoiceAvailabilityService() override { return hasVoiceService; }
  QCoro::Task<CloudVoiceAvailability> fetchVoiceAvailability() override {
    log.add(QStringLiteral("rules.fetchVoiceAvailability"));
    // Not a coroutine itself: it passes on the task of next(), which works on the `availability`
    // member, so this object must stay alive until that task ends. With nothing scripted the
    // answer is `streaming`.
    return availability.next([] { return CloudVoiceAvailability::streaming; });
  }

  // Declared ahead of the other members and so destroyed after them.
  CallLog log;
  std::function<std::unique_ptr<EntryController>()> makeEntries;
  // When set, builds the meeting session instead of the fake (`meeting` then stays null).
  std::function<std::unique_ptr<MeetingSession>(RecordingHost&, MeetingHooks)> makeMeeting;
  // What the coordinator handed the answer controller.
  AnswerHooks answerHooks;

  // Not owned. Calling a make method again points the slot at the newer fake, and the earlier one
  // can no longer be reached from here.
  FakeHistoryController* history = nullptr;
  FakePermissionsController* permissions = nullptr;
  FakeFirstRunController* firstRun = nullptr;
  FakeShortcutController* shortcuts = nullptr;
  FakeSceneDetector* scenes = nullptr;
  FakeUploadController* uploads = nullptr;
  FakeEntryController* entries = nullptr;
  FakeAnswerController* answers = nullptr;
  FakeQuickCaptureSession* quickCapture = nullptr;
  FakeVoiceInputSession* voiceInput = nullptr;
  FakeMeetingSession* meeting = nullptr;
  FakeMeetingWorkflow* meetingWorkflow = nullptr;
  FakeRecordingRetention* retention = nullptr;
  FakeFinalTextOptimizer* optimizer = nullptr;

  // Three terms, the newest first.
  SharedList<VocabularyTerm> vocabulary = SharedList<VocabularyTerm>::of({
      VocabularyTerm(QStringLiteral("Orvane"), Instant(std::chrono::seconds(1704067300))),
      VocabularyTerm(QStringLiteral("Kubernetes"), Instant(std::chrono::seconds(1704067200))),
      VocabularyTerm(QStringLiteral("Zhang Wei"), Instant(std::chrono::seconds(1704067100))),
  });
  // Governs loading only; saving has no outcome to script and always succeeds.
  FakeOutcome vocabularyOutcome;
  // Empty means that nothing was saved, which differs from a saved list without terms.
  std::optional<SharedList<VocabularyTerm>> savedVocabulary;
  Shared<MeetingMinutesGenerationOptions> minutesDefaults =
      opaqueShared<MeetingMinutesGenerationOptions>();
  bool streaming = false;
  VoiceInputPolishLevel polishLevel = VoiceInputPolishLevel::medium;
  // Empty until resolvePolishLevel() is first called, so a test can tell "never asked" from "asked
  // with false".
  std::optional<bool> polishLevelAskedWithOnboarding;
  // Independent of `availability`: fetchVoiceAvailability() answers even when this is false.
  bool hasVoiceService = true;
  FakeAnswers<CloudVoiceAvailability> availability;
  DiagnosticsRuntimeFacts facts;
  // The folder and the clock must stay declared before the two stores. Members are initialised in
  // declaration order and the stores' initialisers use both; destruction runs in reverse, so the
  // stores are gone before the folder is removed.
  QTemporaryDir diagnosticsDir;
  // Bound to no scheduler, so it stands at 2024-01-01T00:00:00Z until a test moves it.
  FakeClock diagnosticsClock;
  VoiceInputRunDiagnosticsStore voiceRuns{
      QDir(diagnosticsDir.path()).filePath(VoiceInputRunDiagnosticsStore::kFileName),
      diagnosticsClock};
  // Shares the folder and the clock with the store above, so advancing the clock moves time for
  // both.
  MeetingTranscriptionDiagnosticsStore meetingFallbacks{
      QDir(diagnosticsDir.path()).filePath(MeetingTranscriptionDiagnosticsStore::kFileName),
      diagnosticsClock};

 private:
  // Slot and pointer must name the same fake type for `Fake` to be deduced. The result turns into
  // a pointer to the interface only in the calling make method's return.
  template <typename Fake>
  static std::unique_ptr<Fake> keep(Fake*& slot, std::unique_ptr<Fake> fake) {
    // The address is taken while `fake` still owns the object; returning it moves the ownership
    // out but leaves the address unchanged.
    slot = fake.get();
    return fake;
  }
};

}  // namespace orvane::test
