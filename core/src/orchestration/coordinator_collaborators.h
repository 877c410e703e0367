#pragma once

#include <QCoroTask>
#include <memory>

#include "core/src/orchestration/answer_controller.h"
#include "core/src/orchestration/collaborator_hooks.h"
#include "core/src/orchestration/diagnostics_runtime_facts.h"
#include "core/src/orchestration/entry_controller.h"
#include "core/src/orchestration/final_text_optimizer.h"
#include "core/src/orchestration/first_run_controller.h"
#include "core/src/orchestration/history_controller.h"
#include "core/src/orchestration/meeting_session.h"
#include "core/src/orchestration/meeting_workflow.h"
#include "core/src/orchestration/permissions_controller.h"
#include "core/src/orchestration/quick_capture_session.h"
#include "core/src/orchestration/recording_host.h"
#include "core/src/orchestration/recording_retention.h"
#include "core/src/orchestration/scene_detector.h"
#include "core/src/orchestration/shortcut_controller.h"
#include "core/src/orchestration/upload_controller.h"
#include "core/src/orchestration/voice_input_session.h"
#include "core/src/voice/cloud_voice_availability.h"
#include "core/src/voice/voice_input_polish_level.h"

namespace orvane {

class VoiceInputRunDiagnosticsStore;
class MeetingTranscriptionDiagnosticsStore;

// Builds the coordinator's controllers and sessions (the coordinator calls each make* once,
// during its construction, in a fixed order, and owns what it gets; none may be null) and
// answers the rules of other areas that the coordinator applies at start and for the cloud
// availability check. The composition root implements it over the real components.
class CoordinatorCollaborators {
 public:
  virtual ~CoordinatorCollaborators() = default;

  virtual std::unique_ptr<HistoryController> makeHistoryController() = 0;
  virtual std::unique_ptr<PermissionsController> makePermissionsController(
      PermissionsHooks hooks) = 0;
  virtual std::unique_ptr<FirstRunController> makeFirstRunController(FirstRunHooks hooks) = 0;
  virtual std::unique_ptr<CoordinatorShortcutController> makeShortcutController(
      ShortcutHooks hooks) = 0;
  virtual std::unique_ptr<SceneDetector> makeSceneDetector() = 0;
  virtual std::unique_ptr<UploadController> makeUploadController(UploadHooks hooks) = 0;
  virtual std::unique_ptr<EntryController> makeEntryController() = 0;
  virtual std::unique_ptr<AnswerController> makeAnswerController(AnswerHooks hooks) = 0;
  virtual std::unique_ptr<QuickCaptureSession> makeQuickCaptureSession(RecordingHost& host,
                                                                       QuickCaptureHooks hooks) = 0;
  virtual std::unique_ptr<VoiceInputSession> makeVoiceInputSession(RecordingHost& host,
                                                                   VoiceInputHooks hooks) = 0;
  virtual std::unique_ptr<MeetingSession> makeMeetingSession(RecordingHost& host,
                                                             MeetingHooks hooks) = 0;
  virtual std::unique_ptr<MeetingWorkflow> makeMeetingWorkflow(RecordingHost& host,
                                                               MeetingWorkflowHooks hooks) = 0;
  virtual std::unique_ptr<RecordingRetention> makeRecordingRetention() = 0;
  virtual std::unique_ptr<FinalTextOptimizer> makeFinalTextOptimizer() = 0;

  // The local stores of dictation runs and meeting stream fallbacks; they outlive the
  // coordinator, which builds its diagnostics controller over them.
  virtual VoiceInputRunDiagnosticsStore& voiceInputRunDiagnostics() = 0;
  virtual MeetingTranscriptionDiagnosticsStore& meetingTranscriptionDiagnostics() = 0;
  // What the runtime was built with, for the diagnostics report.
  virtual DiagnosticsRuntimeFacts diagnosticsFacts() = 0;

  // The user's vocabulary as stored (empty when unreadable).
  virtual QCoro::Task<SharedList<VocabularyTerm>> loadVocabulary() = 0;
  // Replaces the stored vocabulary; completes when written (a failed write is logged).
  virtual QCoro::Task<void> saveVocabulary(SharedList<VocabularyTerm> terms) = 0;
  // The stored default meeting-minutes options.
  virtual Shared<MeetingMinutesGenerationOptions> loadMinutesDefaults() = 0;
  // Meetings are transcribed by the streaming path (settings and environment).
  virtual bool meetingStreamingEnabled() = 0;
  // The stored polish level, read with the onboarding flag.
  virtual VoiceInputPolishLevel resolvePolishLevel(bool onboardingCompleted) = 0;
  // The cloud voice service exists (a service client and a session manager were built).
  virtual bool hasVoiceAvailabilityService() = 0;
  // What the cloud offers for dictation; fails when the service cannot be asked.
  virtual QCoro::Task<CloudVoiceAvailability> fetchVoiceAvailability() = 0;
};

}  // namespace orvane
