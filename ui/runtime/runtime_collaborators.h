/*
 * Declares the object that hands a coordinator its controllers and sessions and owns the stores,
 * clients and services beneath them. Ownership is split: what a make* function returns belongs to
 * the caller, while the layers under it stay in unique_ptr members here. Some of the returned
 * objects are also remembered as plain typed pointers, which gives the rest of the runtime access
 * to concrete classes that the coordinator sees through interfaces. The object is constructed from
 * its inputs, serves the coordinator's construction, is then bound to the finished coordinator,
 * and has to outlive it.
 */
#pragma once

#include <memory>

#include "core/src/api/device_credential_source.h"
#include "core/src/orchestration/coordinator_collaborators.h"
#include "ui/runtime/business_graph.h"
#include "ui/runtime/late_fallback_sink.h"

namespace orvane {

// Forward declarations are enough here because the class holds these types through pointers and
// names them in signatures. A unique_ptr to an incomplete type can't be destroyed, so the code
// that needs the full definitions belongs in the source file.
class AgentAnswerController;
class ApiMeetingTranscriptionService;
class ApiVoiceTranscriptionService;
class CaptureEntryController;
class CaptureSession;
class CollectionContentAudioPreparer;
class ContentCollectionClient;
class CoordinatorShortcutHost;
class DefaultHistoryController;
class DefaultSceneDetector;
class EntryAnswerSink;
class HistoryLegacyBackup;
class HistoryStore;
class HttpAgentClient;
class HttpCaptureResolver;
class HttpMeetingMinutesTransport;
class HttpPolishClient;
class LiveContentUploadTransport;
class MeetingMinutesClient;
class MeetingStreamFallbackReporter;
class MeetingTranscriptionApi;
class MeetingTranscriptionDiagnosticsStore;
class SceneOverrideStore;
class UnavailableReminders;
class UploadApi;
class VocabularyStore;
class VoiceInputRunDiagnosticsStore;

// The coordinator's collaborators over the application's real components, and the owner of
// the stores, service clients and transcription services they are built over. The coordinator
// calls each make* once while it is constructed and owns what it gets; the typed pointers kept
// here stay valid as long as the coordinator.
class RuntimeCollaborators final : public CoordinatorCollaborators {
 public:
  explicit RuntimeCollaborators(BusinessGraphInputs inputs);
  // Declared here without a body so that the unique_ptr members are destroyed where their types
  // are complete. Defaulting it in the header would break any includer that sees just the forward
  // declarations.
  ~RuntimeCollaborators() override;

  // Binds what only exists once the coordinator does: its diagnostics (for the sessions'
  // diagnostic events) and its meeting fallback sink. unbind() before the coordinator goes.
  void bind(OrvaneCoordinator& coordinator);
  void unbind();

  // The make* functions return interface types, so a concrete pointer that is to be kept below has
  // to be taken before the unique_ptr is handed over.
  std::unique_ptr<HistoryController> makeHistoryController() override;
  std::unique_ptr<PermissionsController> makePermissionsController(PermissionsHooks hooks) override;
  std::unique_ptr<FirstRunController> makeFirstRunController(FirstRunHooks hooks) override;
  std::unique_ptr<CoordinatorShortcutController> makeShortcutController(
      ShortcutHooks hooks) override;
  std::unique_ptr<SceneDetector> makeSceneDetector() override;
  std::unique_ptr<UploadController> makeUploadController(UploadHooks hooks) override;
  std::unique_ptr<EntryController> makeEntryController() override;
  std::unique_ptr<AnswerController> makeAnswerController(AnswerHooks hooks) override;
  std::unique_ptr<QuickCaptureSession> makeQuickCaptureSession(RecordingHost& host,
                                                               QuickCaptureHooks hooks) override;
  std::unique_ptr<VoiceInputSession> makeVoiceInputSession(RecordingHost& host,
                                                           VoiceInputHooks hooks) override;
  std::unique_ptr<MeetingSession> makeMeetingSession(RecordingHost& host,
                                                     MeetingHooks hooks) override;
  std::unique_ptr<MeetingWorkflow> makeMeetingWorkflow(RecordingHost& host,
                                                       MeetingWorkflowHooks hooks) override;
  std::unique_ptr<RecordingRetention> makeRecordingRetention() override;
  std::unique_ptr<FinalTextOptimizer> makeFinalTextOptimizer() override;

  // These two return references to stores that stay owned here, so a caller must not hold them
  // past this object's life.
  VoiceInputRunDiagnosticsStore& voiceInputRunDiagnostics() override;
  MeetingTranscriptionDiagnosticsStore& meetingTranscriptionDiagnostics() override;
  DiagnosticsRuntimeFacts diagnosticsFacts() override;

  QCoro::Task<SharedList<VocabularyTerm>> loadVocabulary() override;
  // The list comes by value, so it does not depend on the caller's copy while the save is
  // suspended.
  QCoro::Task<void> saveVocabulary(SharedList<VocabularyTerm> terms) override;
  Shared<MeetingMinutesGenerationOptions> loadMinutesDefaults() override;
  bool meetingStreamingEnabled() override;
  // The caller passes in whether onboarding is completed, so the level can differ before and after
  // it.
  VoiceInputPolishLevel resolvePolishLevel(bool onboardingCompleted) override;
  bool hasVoiceAvailabilityService() override { return true; }
  QCoro::Task<CloudVoiceAvailability> fetchVoiceAvailability() override;

  // Ends the stores' writing for quit (see BusinessGraph::endWrites).
  QCoro::Task<void> endWrites();

  // Built by the coordinator's construction; null before.
  CaptureEntryController* entries() const { return entries_; }
  // Like entries(), this can be null, so a caller that may run before the coordinator is built has
  // to check it.
  AgentAnswerController* answers() const { return answers_; }
  DefaultSceneDetector* scenes() const { return scenes_; }
  CaptureSession* quickCapture() const { return quickCapture_; }
  // Dereferences the owner without a check, unlike the pointer accessors above: it may be called
  // only while finalOptimizer_ holds a client. The same goes for streamingOptimizer().
  TextOptimizationClient& finalOptimizer() const { return *finalOptimizer_; }
  TextOptimizationClient& streamingOptimizer() const { return *streamingOptimizer_; }
  LateFallbackSink& lateFallbackSink() { return lateSink_; }

 private:
  QCoro::Task<QString> deviceCredential();
  // Returns nothing to wait for, so the reporter of an event does not learn whether it was
  // delivered. An event without a measured time passes an empty duration.
  void submitDiagnostic(std::optional<Duration> duration, const QString& event,
                        const DiagnosticMetrics& metrics, std::optional<QString> safeErrorCode);

  // Declared first and therefore destroyed last: members go in reverse order of declaration, so
  // everything below is gone before the inputs are. Keep dependencies above their users when
  // adding a member.
  BusinessGraphInputs in_;
  DeviceCredentialSource credential_;

  // File stores.
  std::unique_ptr<HistoryStore> historyStore_;
  std::unique_ptr<VocabularyStore> vocabularyStore_;
  std::unique_ptr<SceneOverrideStore> sceneOverrides_;
  std::unique_ptr<VoiceInputRunDiagnosticsStore> voiceDiagnostics_;
  std::unique_ptr<MeetingTranscriptionDiagnosticsStore> meetingDiagnostics_;

  // Polishing and minutes.
  std::shared_ptr<HttpPolishClient> polishClient_;
  // Two separate clients behind the same interface, one for final text and one for streaming; the
  // accessors expose them by reference and ownership stays here.
  std::unique_ptr<TextOptimizationClient> finalOptimizer_;
  std::unique_ptr<TextOptimizationClient> streamingOptimizer_;
  std::unique_ptr<HttpMeetingMinutesTransport> minutesTransport_;
  std::unique_ptr<MeetingMinutesClient> minutesClient_;

  // Content upload.
  std::unique_ptr<ContentCollectionClient> contentClient_;
  std::unique_ptr<LiveContentUploadTransport> uploadTransport_;
  std::unique_ptr<CollectionContentAudioPreparer> audioPreparer_;

  // Transcription.
  LateFallbackSink lateSink_;
  // Declared after lateSink_, so the sink is constructed before the transcription services and
  // destroyed after them.
  std::unique_ptr<ApiVoiceTranscriptionService> voiceService_;
  std::unique_ptr<UploadApi> meetingUploads_;
  std::unique_ptr<MeetingTranscriptionApi> meetingApi_;
  std::unique_ptr<MeetingStreamFallbackReporter> fallbackReporter_;
  // Last of the transcription group, so it is destroyed before the uploads, the API and the
  // fallback reporter declared above it.
  std::unique_ptr<ApiMeetingTranscriptionService> meetingService_;

  // Capture and agent.
  std::unique_ptr<HttpCaptureResolver> captureResolver_;
  std::unique_ptr<HttpAgentClient> agentClient_;
  std::unique_ptr<UnavailableReminders> noReminders_;

  // Built with the coordinator's controllers; they live as long as the coordinator.
  std::unique_ptr<CoordinatorShortcutHost> shortcutHost_;
  // This sink and the shortcut host are owned here, unlike the plain pointers that follow.
  std::unique_ptr<EntryAnswerSink> answerSink_;
  // Non-owning from here on. Destroying the pointed-to objects does not reset these pointers, so
  // they must not be followed once the coordinator has gone.
  DefaultHistoryController* history_ = nullptr;
  CaptureEntryController* entries_ = nullptr;
  AgentAnswerController* answers_ = nullptr;
  DefaultSceneDetector* scenes_ = nullptr;
  CaptureSession* quickCapture_ = nullptr;
  OrvaneCoordinator* coordinator_ = nullptr;
};

}  // namespace orvane
