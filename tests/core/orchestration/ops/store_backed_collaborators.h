/*
 * Lets tests run the coordinator with real file-backed parts where the start touches the disk and
 * with fakes elsewhere. The coordinator asks the collaborators object for its parts: some
 * factories build the real class over the stores, fake clock and fake scheduler held here, others
 * hand the call and its hooks on to `fakes`, and a few questions get fixed answers. The helper at
 * the end puts the ports together and builds the coordinator. Scheduler, clock and paths belong to
 * the caller and have to outlive the collaborators object, which in turn has to outlive the
 * coordinator.
 */
#pragma once

#include <memory>

#include "core/src/history/history_store.h"
#include "core/src/history/vocabulary_store.h"
#include "core/src/orchestration/default_first_run_controller.h"
#include "core/src/orchestration/default_history_controller.h"
#include "core/src/orchestration/default_permissions_controller.h"
#include "core/src/orchestration/file_recording_retention.h"
#include "core/src/orchestration/orvane_coordinator.h"
#include "tests/support/fake_app_paths.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_coordinator_collaborators.h"
#include "tests/support/fake_coordinator_session.h"
#include "tests/support/fake_overlay_port.h"
#include "tests/support/fake_permissions.h"
#include "tests/support/fake_reminder_port.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/fake_text_delivery.h"

namespace orvane::test {

// The coordinator's collaborators with the real history, vocabulary, permissions, first-run
// and retention parts over the stores of a temporary folder; the rest are the shared fakes.
class StoreBackedCollaborators final : public CoordinatorCollaborators {
 public:
  // Both stores are made from the same paths and clock, so their files lie in the test's temporary
  // folder, where a test can write them before the start and read them back later.
  StoreBackedCollaborators(FakeScheduler& scheduler, FakeClock& clock, FakeAppPaths& paths)
      : scheduler_(scheduler),
        clock_(clock),
        paths_(paths),
        historyStore_(HistoryStore::fromPaths(paths, clock)),
        vocabularyStore_(VocabularyStore::fromPaths(paths, clock)) {}

  std::unique_ptr<HistoryController> makeHistoryController() override {
    auto controller = std::make_unique<DefaultHistoryController>(*historyStore_, clock_);
    // Noted before the return hands ownership to the caller. The object itself does not move, so
    // the pointer stays good for as long as the caller keeps the controller; a second call would
    // point it at the newer one.
    history = controller.get();
    return controller;
  }
  std::unique_ptr<PermissionsController> makePermissionsController(
      PermissionsHooks hooks) override {
    // The port and the reminders are this object's own fakes, so a test changes what the
    // controller reads through `permissionsPort`. With the fake scheduler, polling moves on when
    // the test advances time: 600 ms pass at once.
    auto controller = std::make_unique<DefaultPermissionsController>(permissionsPort, reminders,
                                                                     scheduler_, std::move(hooks));
    permissions = controller.get();
    return controller;
  }
  std::unique_ptr<FirstRunController> makeFirstRunController(FirstRunHooks hooks) override {
    return std::make_unique<DefaultFirstRunController>(scheduler_, std::move(hooks));
  }
  std::unique_ptr<CoordinatorShortcutController> makeShortcutController(
      ShortcutHooks hooks) override {
    // The hooks are moved on unchanged, so the fake gets the coordinator's own callbacks. The
    // other forwarding factories that take hooks do the same.
    return fakes.makeShortcutController(std::move(hooks));
  }
  std::unique_ptr<SceneDetector> makeSceneDetector() override { return fakes.makeSceneDetector(); }
  std::unique_ptr<UploadController> makeUploadController(UploadHooks hooks) override {
    return fakes.makeUploadController(std::move(hooks));
  }
  std::unique_ptr<EntryController> makeEntryController() override {
    return fakes.makeEntryController();
  }
  std::unique_ptr<AnswerController> makeAnswerController(AnswerHooks hooks) override {
    return fakes.makeAnswerController(std::move(hooks));
  }
  std::unique_ptr<QuickCaptureSession> makeQuickCaptureSession(RecordingHost& host,
                                                               QuickCaptureHooks hooks) override {
    return fakes.makeQuickCaptureSession(host, std::move(hooks));
  }
  std::unique_ptr<VoiceInputSession> makeVoiceInputSession(RecordingHost& host,
                                                           VoiceInputHooks hooks) override {
    return fakes.makeVoiceInputSession(host, std::move(hooks));
  }
  std::unique_ptr<MeetingSession> makeMeetingSession(RecordingHost& host,
                                                     MeetingHooks hooks) override {
    return fakes.makeMeetingSession(host, std::move(hooks));
  }
  std::unique_ptr<MeetingWorkflow> makeMeetingWorkflow(RecordingHost& host,
                                                       MeetingWorkflowHooks hooks) override {
    return fakes.makeMeetingWorkflow(host, std::move(hooks));
  }
  std::unique_ptr<RecordingRetention> makeRecordingRetention() override {
    // Given the fake clock, it judges ages by the same time the tests use to date their files: one
    // dated `clock.now() - 2h` is two hours old here, whatever the machine's clock says. It gets
    // no history store, only the clock and the folders.
    auto retention = std::make_unique<FileRecordingRetention>(clock_, paths_);
    return retention;
  }
  std::unique_ptr<FinalTextOptimizer> makeFinalTextOptimizer() override {
    return fakes.makeFinalTextOptimizer();
  }
  VoiceInputRunDiagnosticsStore& voiceInputRunDiagnostics() override {
    return fakes.voiceInputRunDiagnostics();
  }
  MeetingTranscriptionDiagnosticsStore& meetingTranscriptionDiagnostics() override {
    return fakes.meetingTranscriptionDiagnostics();
  }
  DiagnosticsRuntimeFacts diagnosticsFacts() override { return fakes.diagnosticsFacts(); }

  QCoro::Task<SharedList<VocabularyTerm>> loadVocabulary() override {
    // Each call asks the store again; nothing is cached here.
    co_return SharedList<VocabularyTerm>::of(co_await vocabularyStore_->load());
  }
  // Taking the list by value keeps it in the coroutine's frame while the save is suspended. A
  // reference could outlive the caller's list.
  QCoro::Task<void> saveVocabulary(SharedList<VocabularyTerm> terms) override {
    co_await vocabularyStore_->save(terms.get());
  }
  Shared<MeetingMinutesGenerationOptions> loadMinutesDefaults() override {
    return fakes.loadMinutesDefaults();
  }
  // From here on the answers are fixed, so a start depends on no cloud service: no streaming, the
  // high polish level whatever the argument, and no voice availability service, with `unknown` for
  // a caller that asks all the same.
  bool meetingStreamingEnabled() override { return false; }
  VoiceInputPolishLevel resolvePolishLevel(bool) override { return VoiceInputPolishLevel::high; }
  bool hasVoiceAvailabilityService() override { return false; }
  QCoro::Task<CloudVoiceAvailability> fetchVoiceAvailability() override {
    co_return CloudVoiceAvailability::unknown;
  }

  // Public so that tests can set up and inspect the fakes. A session built on `fakes.log` shares
  // one log with them.
  FakeCoordinatorCollaborators fakes;
  FakePermissions permissionsPort;
  FakeReminderPort reminders;
  // Not owned, and null until the coordinator has asked for the controller. They reach the
  // concrete class, for a test that calls it directly rather than through the coordinator.
  DefaultHistoryController* history = nullptr;
  DefaultPermissionsController* permissions = nullptr;

 private:
  FakeScheduler& scheduler_;
  FakeClock& clock_;
  FakeAppPaths& paths_;
  std::unique_ptr<HistoryStore> historyStore_;
  std::unique_ptr<VocabularyStore> vocabularyStore_;
};

// The coordinator over `collaborators` on Linux, every message's text being its key.
inline std::unique_ptr<OrvaneCoordinator> storeBackedCoordinator(
    StoreBackedCollaborators& collaborators, FakeClock& clock, FakeScheduler& scheduler,
    SettingsStore& settings, FakeOverlayPort& overlayPort, FakeTextDelivery& textDelivery,
    FakeAppPaths& paths, std::unique_ptr<FakeCoordinatorSession> session) {
  // Filled by position, so the order has to follow the struct's fields. The text function drops
  // its arguments: a message with a count still reads as its bare key, and a test that needs the
  // count has to look at the message's arguments.
  CoordinatorPorts ports{clock,
                         scheduler,
                         settings,
                         overlayPort,
                         HostPlatform::linux,
                         [](const QString& key, const LocalizedArgs&) { return key; },
                         &textDelivery,
                         &paths,
                         nullptr};
  // Only the session changes owner. A test that wants to steer it later has to keep a plain
  // pointer from before the call, and `collaborators` stays with the caller.
  return std::make_unique<OrvaneCoordinator>(std::move(ports), collaborators, std::move(session));
}

}  // namespace orvane::test
