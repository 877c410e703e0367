/*
 * Creates the stores, clients and services a coordinator works with, then builds controllers and
 * sessions over them on request. The constructor makes the long-lived parts, which this object
 * owns; the make methods give their results to the caller. Some of them also keep a plain pointer
 * to the result for later ones, so order matters: history before uploads and the meeting workflow,
 * entries before answers, and both of these before quick capture. Diagnostics reach the
 * coordinator only between bind() and unbind(), and endWrites() waits for the stores at the end.
 */
#include "ui/runtime/runtime_collaborators.h"

#include <QTimeZone>

#include "core/src/agent/agent_answer_controller.h"
#include "core/src/agent/http_agent_client.h"
#include "core/src/api/http_meeting_minutes_transport.h"
#include "core/src/api/http_polish_client.h"
#include "core/src/api/meeting_stream_fallback_reporter.h"
#include "core/src/api/meeting_transcription_api.h"
#include "core/src/api/upload_api.h"
#include "core/src/auth/session_manager.h"
#include "core/src/capture/capture_entry_controller.h"
#include "core/src/capture/capture_session.h"
#include "core/src/capture/http_capture_resolver.h"
#include "core/src/content/collection_content_audio_preparer.h"
#include "core/src/content/content_collection_client.h"
#include "core/src/content/live_content_upload_transport.h"
#include "core/src/diagnostics/meeting_transcription_diagnostics_store.h"
#include "core/src/diagnostics/voice_input_run_diagnostics_store.h"
#include "core/src/history/history_legacy_backup.h"
#include "core/src/history/history_store.h"
#include "core/src/history/vocabulary_store.h"
#include "core/src/meeting/api_meeting_transcription_service.h"
#include "core/src/meeting/default_meeting_session.h"
#include "core/src/meeting/default_meeting_workflow.h"
#include "core/src/meeting/meeting_duration_limit.h"
#include "core/src/meeting/meeting_minutes_client_factory.h"
#include "core/src/meeting/meeting_minutes_generation_options.h"
#include "core/src/meeting/meeting_transcription_delivery_mode.h"
#include "core/src/orchestration/default_first_run_controller.h"
#include "core/src/orchestration/default_history_controller.h"
#include "core/src/orchestration/default_permissions_controller.h"
#include "core/src/orchestration/default_scene_detector.h"
#include "core/src/orchestration/default_upload_controller.h"
#include "core/src/orchestration/file_recording_retention.h"
#include "core/src/orchestration/shortcut_controller_adapter.h"
#include "core/src/ports/system_info.h"
#include "core/src/ports/unavailable_reminders.h"
#include "core/src/scenes/scene_override_store.h"
#include "core/src/text/server_text_optimization_client.h"
#include "core/src/text/text_optimization_client_factory.h"
#include "core/src/voice/api_voice_transcription_service.h"
#include "core/src/voice/default_voice_input_session.h"
#include "core/src/voice/speech_text_envelope.h"
#include "speech/src/local_voice_recognition_run.h"
#include "ui/runtime/coordinator_shortcut_host.h"
#include "ui/runtime/entry_answer_sink.h"
#include "ui/runtime/polishing_final_text_optimizer.h"

namespace orvane {

namespace {

// The record of a finished dictation: its recording, its texts and its length; every other
// field keeps its default (a new id among them).
HistoryRecord dictationRecord(const Shared<SpeechTextEnvelope>& envelope, const QString& audioPath,
                              double durationSeconds, Instant createdAt) {
  HistoryRecord record;
  record.createdAt = createdAt;
  record.mode = RecordingMode::singleSpeaker;
  record.audioFilePath = audioPath;
  record.audioDurationSeconds = durationSeconds;
  // Without an envelope the record is still made: the recording and its length are kept, and both
  // texts stay at their defaults.
  if (envelope.isSet()) {
    record.rawTranscript = envelope->rawTranscript;
    record.optimizedText = envelope->optimizedText;
  }
  return record;
}

}  // namespace

// `inputs` is moved from before the body runs, so everything below reads `in_`. The order of the
// statements matters too, as later parts take references or pointers to earlier ones.
RuntimeCollaborators::RuntimeCollaborators(BusinessGraphInputs inputs) : in_(std::move(inputs)) {
  // The lambda captures the session manager itself through this reference, not `this`, so the
  // manager must exist for as long as a client may ask for a credential.
  SessionManager& sessions = in_.sessionManager;
  // Every cloud client asks the session for the device credential, registering the device
  // when none is stored.
  credential_ = [&sessions] { return sessions.validDeviceCredential(); };

  historyStore_ = HistoryStore::fromPaths(in_.paths, in_.clock);
  historyStore_->followJournalWith(in_.scheduler);
  historyStore_->watchFilesWith(in_.scheduler);
  vocabularyStore_ = VocabularyStore::fromPaths(in_.paths, in_.clock);
  sceneOverrides_ =
      std::make_unique<SceneOverrideStore>(SceneOverrideStore::inDirectory(in_.paths.appDataDir()));
  voiceDiagnostics_ = VoiceInputRunDiagnosticsStore::fromPaths(in_.paths, in_.clock);
  meetingDiagnostics_ = MeetingTranscriptionDiagnosticsStore::fromPaths(in_.paths, in_.clock);

  // Shared ownership, because both optimisers below use this one client.
  polishClient_ =
      std::make_shared<HttpPolishClient>(in_.apiClient, credential_, BusinessGraph::kPolishTimeout);
  // Two optimisers, set up separately: this one receives level, scene and protected terms through
  // makeFinalTextOptimizer(), while the streaming one is only handed to the dictation session.
  // What is applied to the first is not passed on to the second here.
  finalOptimizer_ = TextOptimizationClientFactory::makeDefault(polishClient_);
  streamingOptimizer_ = TextOptimizationClientFactory::makeDefault(polishClient_);
  // Must come before the minutes client, which gets only a plain pointer to it; ownership stays
  // here.
  minutesTransport_ = std::make_unique<HttpMeetingMinutesTransport>(in_.apiClient, credential_,
                                                                    BusinessGraph::kMinutesTimeout);
  minutesClient_ = meeting_minutes_client_factory::makeDefault(minutesTransport_.get());

  // Unlike its neighbours, this client is not given `credential_`; the upload transport built on
  // it gets the session manager directly.
  contentClient_ = std::make_unique<ContentCollectionClient>(in_.apiClient);
  uploadTransport_ = std::make_unique<LiveContentUploadTransport>(sessions, *contentClient_);
  audioPreparer_ = std::make_unique<CollectionContentAudioPreparer>(in_.paths, in_.transcoder);

  voiceService_ = std::make_unique<ApiVoiceTranscriptionService>(in_.apiClient, credential_,
                                                                 in_.scheduler, in_.clock);
  meetingUploads_ = std::make_unique<UploadApi>(in_.apiClient);
  meetingApi_ = std::make_unique<MeetingTranscriptionApi>(
      in_.apiClient, in_.clock, MeetingTranscriptionApi::sleepOn(in_.scheduler),
      BusinessGraph::kMeetingPollInterval, BusinessGraph::kMeetingJobLimit);
  // No coordinator is known yet, so the reporter is given the late sink, which bind() connects to
  // the real one afterwards.
  fallbackReporter_ =
      std::make_unique<MeetingStreamFallbackReporter>(lateSink_, in_.settings, in_.clock);
  // Takes the uploads, the API and the reporter by reference, so all three must already exist here
  // and stay alive as long as the service.
  meetingService_ = std::make_unique<ApiMeetingTranscriptionService>(
      *meetingUploads_, *meetingApi_, credential_, *fallbackReporter_);

  captureResolver_ = std::make_unique<HttpCaptureResolver>(in_.apiClient, credential_);
  agentClient_ = std::make_unique<HttpAgentClient>(in_.apiClient, credential_);
  // Needed only when no reminders were supplied: makePermissionsController() must have an object
  // to refer to and takes this one instead of a null pointer.
  if (in_.reminders == nullptr)
    noReminders_ = std::make_unique<UnavailableReminders>();
}

// Defaulted here, where the headers of the owned types are included, because a unique_ptr cannot
// delete a type that is still incomplete.
RuntimeCollaborators::~RuntimeCollaborators() = default;

// Keeps a plain pointer, so unbind() has to be called before the coordinator is destroyed;
// otherwise a late diagnostic would go through a dangling pointer.
void RuntimeCollaborators::bind(OrvaneCoordinator& coordinator) {
  coordinator_ = &coordinator;
  lateSink_.bind(coordinator.meetingFallbackSink());
}

// Undoes bind() in reverse order. The sessions may still hold their diagnostic callbacks, which do
// nothing from here on.
void RuntimeCollaborators::unbind() {
  lateSink_.unbind();
  coordinator_ = nullptr;
}

// Shared by the dictation session and the meeting workflow. With no coordinator bound the
// diagnostic is dropped silently, neither queued nor logged.
void RuntimeCollaborators::submitDiagnostic(std::optional<Duration> duration, const QString& event,
                                            const DiagnosticMetrics& metrics,
                                            std::optional<QString> safeErrorCode) {
  if (coordinator_ != nullptr)
    coordinator_->diagnostics().submitServerDiagnostics(event, metrics, duration,
                                                        std::move(safeErrorCode));
}

std::unique_ptr<HistoryController> RuntimeCollaborators::makeHistoryController() {
  HistoryRecordFactories factories;
  factories.voiceInputRecord = &dictationRecord;
  auto controller = std::make_unique<DefaultHistoryController>(
      *historyStore_, in_.clock,
      HistoryLegacyBackup::forStore(*historyStore_, in_.systemInfo.build().buildNumber, in_.clock,
                                    in_.settings),
      std::move(factories));
  controller->retryFailedSavesWith(in_.scheduler);
  // The caller owns the controller; this pointer is lent to makeUploadController() and
  // makeMeetingWorkflow(), so the controller must outlive what those two build.
  history_ = controller.get();
  return controller;
}

std::unique_ptr<PermissionsController> RuntimeCollaborators::makePermissionsController(
    PermissionsHooks hooks) {
  // The supplied reminders win; `noReminders_` was created in exactly the other case, so one of
  // the two always exists.
  ReminderPort& reminders = in_.reminders != nullptr ? *in_.reminders : *noReminders_;
  return std::make_unique<DefaultPermissionsController>(in_.permissions, reminders, in_.scheduler,
                                                        std::move(hooks));
}

std::unique_ptr<FirstRunController> RuntimeCollaborators::makeFirstRunController(
    FirstRunHooks hooks) {
  return std::make_unique<DefaultFirstRunController>(in_.scheduler, std::move(hooks));
}

std::unique_ptr<CoordinatorShortcutController> RuntimeCollaborators::makeShortcutController(
    ShortcutHooks hooks) {
  // The host stays owned here and the adapter gets a reference to it. A second call would replace
  // the host, so the earlier controller must be gone by then.
  shortcutHost_ = std::make_unique<CoordinatorShortcutHost>(std::move(hooks));
  return std::make_unique<ShortcutControllerAdapter>(
      ShortcutControllerSetup{in_.settings, in_.systemInfo.platform(), in_.scheduler, in_.clock,
                              in_.hotkeys, in_.nativeShortcutTable, in_.paths.appDataDir(),
                              in_.environment, in_.shortcutsOffForThisLaunch, *shortcutHost_});
}

std::unique_ptr<SceneDetector> RuntimeCollaborators::makeSceneDetector() {
  auto detector = std::make_unique<DefaultSceneDetector>(in_.settings, in_.systemInfo.platform(),
                                                         in_.foreground, *sceneOverrides_);
  // Points into an object the caller owns, and is valid only as long as the caller keeps the
  // detector.
  scenes_ = detector.get();
  return detector;
}

// Requires makeHistoryController() to have run, since `history_` is dereferenced here. The
// transport and the audio preparer are lent as plain pointers and remain owned by this object.
std::unique_ptr<UploadController> RuntimeCollaborators::makeUploadController(UploadHooks hooks) {
  UploadQueueParts parts;
  parts.transport = uploadTransport_.get();
  parts.audioPreparer = audioPreparer_.get();
  parts.appVersion = in_.systemInfo.build().appVersion;
  parts.recordingsDir = in_.paths.recordingsDir();
  return std::make_unique<DefaultUploadController>(*history_, in_.clock, in_.scheduler,
                                                   std::move(parts), std::move(hooks));
}

std::unique_ptr<EntryController> RuntimeCollaborators::makeEntryController() {
  auto controller = std::make_unique<CaptureEntryController>(in_.paths.appDataDir(), in_.clock,
                                                             in_.scheduler, in_.reminders);
  entries_ = controller.get();
  // The sink writes to the controller just made, so it has to be created after it and must not be
  // used once the caller has destroyed that controller.
  answerSink_ = std::make_unique<EntryAnswerSink>(*entries_, in_.clock);
  return controller;
}

// Call after makeEntryController(), which creates the answer sink passed here; before that the
// pointer would be null.
std::unique_ptr<AnswerController> RuntimeCollaborators::makeAnswerController(AnswerHooks hooks) {
  auto controller = std::make_unique<AgentAnswerController>(
      agentClient_.get(), in_.clock, in_.scheduler, in_.paths.appDataDir(), answerSink_.get(),
      std::move(hooks.executeAgentAction), std::move(hooks.answerReady));
  answers_ = controller.get();
  return controller;
}

// Needs both makeEntryController() and makeAnswerController() first, as `entries_` and `answers_`
// are dereferenced.
std::unique_ptr<QuickCaptureSession> RuntimeCollaborators::makeQuickCaptureSession(
    RecordingHost& host, QuickCaptureHooks hooks) {
  // The lambdas below capture through these references. Each names an object that lives beyond
  // this function, so the captures stay valid after the locals are gone.
  SettingsStore& settings = in_.settings;
  ApiVoiceTranscriptionService& cloud = *voiceService_;
  AgentAnswerController& answers = *answers_;
  CaptureSessionParts parts{in_.capture, in_.paths, in_.clock, in_.scheduler, *entries_};
  // Read from the settings at each call, so a changed choice counts from the next one. The first
  // flag is true for every provider but the server, the second only for live polish: server with
  // live polish gives {false, true}.
  parts.recognitionSettings = [&settings] {
    const VoiceInputChoices choices = VoiceInputChoices::fromSettings(settings);
    return CaptureRecognitionSettings{
        choices.provider != VoiceInputASRProvider::server,
        choices.processingMode == VoiceInputProcessingMode::livePolish};
  };
  // May be null when no on-device recogniser could be built.
  parts.recognizer = in_.recognizer;
  // The parameters are taken by value so that they live in the coroutine's own frame across the
  // wait. A capture lives in the lambda object instead, which is why `cloud` is used only before
  // the first co_await.
  parts.cloudTranscribe = [&cloud](QString path, CancellationToken token,
                                   QStringList keyTerms) -> QCoro::Task<QString> {
    auto transcription =
        cloud.transcribeVoiceInput(std::move(path), std::move(token), std::move(keyTerms));
    // Only the raw transcript goes back to quick capture; any optimised text in the envelope is
    // dropped.
    const SpeechTextEnvelope envelope = co_await transcription;
    co_return envelope.rawTranscript;
  };
  parts.resolver = captureResolver_.get();
  parts.submitToAgent = [&answers](QString id, QString transcript, Instant time,
                                   QString language) -> QCoro::Task<void> {
    // Turns the instant into wall-clock time in the system's zone, looked up at each submission.
    // At UTC+8, for example, 20:00 UTC is submitted as 04:00 of the following day.
    const QDateTime local = toDateTime(time).toTimeZone(QTimeZone::systemTimeZone());
    auto submitted =
        answers.submit(std::move(id), std::move(transcript), local, std::move(language));
    co_await submitted;
  };
  auto session = std::make_unique<CaptureSession>(host, std::move(hooks), std::move(parts));
  quickCapture_ = session.get();
  return session;
}

// Lends the session the final and streaming optimisers, the diagnostics store and the cloud
// service, all owned here, so this object must outlive the session.
std::unique_ptr<VoiceInputSession> RuntimeCollaborators::makeVoiceInputSession(
    RecordingHost& host, VoiceInputHooks hooks) {
  SettingsStore& settings = in_.settings;
  VoiceInputSessionParts parts{in_.capture,        in_.paths,        in_.clock,
                               in_.scheduler,      *finalOptimizer_, in_.textDelivery,
                               *voiceDiagnostics_, in_.latency};
  // A callback rather than a value, so the session gets the choices stored at the moment it asks.
  parts.choices = [&settings] { return VoiceInputChoices::fromSettings(settings); };
  parts.startLocalStreaming = &startLocalVoiceRecognition;
  // Captures `this`, which must therefore outlive the callback. The report is taken by value, so
  // its error code can be moved out while the other fields are passed on intact.
  parts.submitServerDiagnostics = [this](VoiceInputServerDiagnostics diagnostics) {
    submitDiagnostic(diagnostics.duration, diagnostics.event, diagnostics.metrics,
                     std::move(diagnostics.errorCode));
  };
  parts.streamingOptimizer = streamingOptimizer_.get();
  parts.recognizer = in_.recognizer;
  parts.transcription = voiceService_.get();
  return std::make_unique<DefaultVoiceInputSession>(host, std::move(hooks), std::move(parts));
}

std::unique_ptr<MeetingSession> RuntimeCollaborators::makeMeetingSession(RecordingHost& host,
                                                                         MeetingHooks hooks) {
  // The limit is resolved from the environment for each session, by the same call that
  // diagnosticsFacts() reports from.
  MeetingSessionParts parts{in_.capture, in_.paths, in_.clock, in_.scheduler,
                            MeetingDurationLimit::resolve(in_.environment)};
  return std::make_unique<DefaultMeetingSession>(host, std::move(hooks), std::move(parts));
}

// Requires makeHistoryController() first, because `history_` is dereferenced.
std::unique_ptr<MeetingWorkflow> RuntimeCollaborators::makeMeetingWorkflow(
    RecordingHost& host, MeetingWorkflowHooks hooks) {
  MeetingWorkflowParts parts{host,      *history_,       in_.paths,
                             in_.clock, *minutesClient_, in_.textDelivery};
  parts.service = meetingService_.get();
  // The same reporter the meeting service uses, so fallbacks noted by either go to one object and
  // its late sink.
  parts.fallbackReporter = fallbackReporter_.get();
  parts.transcoder = in_.transcoder;
  parts.submitDiagnostic = [this](std::optional<Duration> duration, const QString& event,
                                  const DiagnosticMetrics& metrics,
                                  std::optional<QString> safeErrorCode) {
    submitDiagnostic(duration, event, metrics, std::move(safeErrorCode));
  };
  parts.hooks = std::move(hooks);
  return std::make_unique<DefaultMeetingWorkflow>(std::move(parts));
}

std::unique_ptr<RecordingRetention> RuntimeCollaborators::makeRecordingRetention() {
  return std::make_unique<FileRecordingRetention>(in_.clock, in_.paths);
}

// Wraps the very client that makeVoiceInputSession() hands to the dictation session, so a level or
// scene applied through this wrapper affects that session's final text.
std::unique_ptr<FinalTextOptimizer> RuntimeCollaborators::makeFinalTextOptimizer() {
  return std::make_unique<PolishingFinalTextOptimizer>(*finalOptimizer_);
}

VoiceInputRunDiagnosticsStore& RuntimeCollaborators::voiceInputRunDiagnostics() {
  return *voiceDiagnostics_;
}

MeetingTranscriptionDiagnosticsStore& RuntimeCollaborators::meetingTranscriptionDiagnostics() {
  return *meetingDiagnostics_;
}

DiagnosticsRuntimeFacts RuntimeCollaborators::diagnosticsFacts() {
  DiagnosticsRuntimeFacts facts;
  facts.hasOnDeviceRecognizer = in_.recognizer != nullptr;
  // Constant, as the constructor creates both cloud services unconditionally. This says that they
  // exist, not that the server can be reached.
  facts.hasVoiceTranscriptionService = true;
  facts.hasMeetingTranscriptionService = true;
  // The cast gives null for any other type, so every client that is not the server one is reported
  // under the rule-based name.
  facts.textOptimizerName =
      dynamic_cast<const ServerTextOptimizationClient*>(finalOptimizer_.get()) != nullptr
          ? QStringLiteral("ServerTextOptimizationClient")
          : QStringLiteral("RuleBasedTextOptimizationClient");
  // No limit is reported as a duration of 0, so a reader of the facts cannot tell it from a limit
  // of zero.
  facts.meetingMaxDuration = MeetingDurationLimit::resolve(in_.environment).value_or(Duration{0});
  return facts;
}

QCoro::Task<void> RuntimeCollaborators::endWrites() {
  // The history first: a rewrite that ends notes the file's length in the settings, which the
  // caller flushes after this; none may start after it.
  historyStore_->holdRewrites();
  // Each store is asked to drain only after the one before it has finished, so the waits add up
  // instead of overlapping.
  auto history = historyStore_->drained();
  co_await history;
  auto vocabulary = vocabularyStore_->drained();
  co_await vocabulary;
  auto dictations = voiceDiagnostics_->drained();
  co_await dictations;
  auto meetings = meetingDiagnostics_->drained();
  co_await meetings;
}

QCoro::Task<SharedList<VocabularyTerm>> RuntimeCollaborators::loadVocabulary() {
  auto loading = vocabularyStore_->load();
  co_return SharedList<VocabularyTerm>::of(co_await loading);
}

// The list is taken by value, so the coroutine holds on to the terms until the save has ended,
// even if the caller lets go of its own list.
QCoro::Task<void> RuntimeCollaborators::saveVocabulary(SharedList<VocabularyTerm> terms) {
  auto saving = vocabularyStore_->save(terms.get());
  co_await saving;
}

Shared<MeetingMinutesGenerationOptions> RuntimeCollaborators::loadMinutesDefaults() {
  return Shared<MeetingMinutesGenerationOptions>::of(
      MeetingMinutesGenerationOptions::load(in_.settings));
}

// Both the settings and the environment have a say, evaluated afresh at each call; any mode other
// than streaming gives false.
bool RuntimeCollaborators::meetingStreamingEnabled() {
  return meeting_transcription_delivery_mode::current(in_.settings, in_.environment) ==
         MeetingTranscriptionDeliveryMode::streaming;
}

VoiceInputPolishLevel RuntimeCollaborators::resolvePolishLevel(bool onboardingCompleted) {
  return resolveStoredPolishLevel(in_.settings, onboardingCompleted);
}

QCoro::Task<CloudVoiceAvailability> RuntimeCollaborators::fetchVoiceAvailability() {
  auto fetching = voiceService_->fetchVoiceAvailability();
  co_return co_await fetching;
}

}  // namespace orvane
