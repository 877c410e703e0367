#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "core/src/orchestration/coordinator_collaborators.h"
#include "core/src/orchestration/coordinator_ports.h"
#include "core/src/orchestration/coordinator_session.h"
#include "core/src/orchestration/coordinator_state_stream.h"
#include "core/src/orchestration/diagnostics_controller.h"
#include "core/src/orchestration/error_cause_watch.h"
#include "core/src/orchestration/orvane_coordinator_state.h"
#include "core/src/orchestration/overlay_controller.h"
#include "core/src/orchestration/toast_center.h"
#include "core/src/settings/nav_section.h"
#include "core/src/util/async_latch.h"
#include "core/src/util/logger.h"

namespace orvane {

// What the coordinator's parts (lifecycle, recording control, host services) share: the ports,
// the collaborators, the current state with its stream, and the coordinator's flags. Built and
// owned by OrvaneCoordinator.
struct CoordinatorContext {
  CoordinatorContext(CoordinatorPorts ports, CoordinatorCollaborators& collaborators)
      : ports(std::move(ports)), collaborators(collaborators) {}
  CoordinatorContext(const CoordinatorContext&) = delete;
  CoordinatorContext& operator=(const CoordinatorContext&) = delete;

  // The current state.
  const CoordinatorStatePtr& state() const { return state_; }
  // Changes fields of the state without publishing it.
  void amend(const std::function<void(OrvaneCoordinatorState&)>& change);
  // Changes fields (optionally), refreshes every field collaborators own and publishes the
  // result. Does nothing to the stream once it is closed.
  void publish(const std::function<void(OrvaneCoordinatorState&)>& change = {});

  CoordinatorPorts ports;
  CoordinatorCollaborators& collaborators;
  Logger log{QStringLiteral("orvane.orchestration")};
  CoordinatorStateStream states;

  std::unique_ptr<CoordinatorSession> session;
  std::unique_ptr<ToastCenter> toasts;
  std::unique_ptr<OverlayController> overlay;
  std::unique_ptr<HistoryController> history;
  std::unique_ptr<PermissionsController> permissions;
  std::unique_ptr<FirstRunController> firstRun;
  std::unique_ptr<CoordinatorShortcutController> shortcuts;
  std::unique_ptr<SceneDetector> scenes;
  std::unique_ptr<UploadController> uploads;
  std::unique_ptr<DiagnosticsController> diagnostics;
  std::unique_ptr<EntryController> entries;
  std::unique_ptr<AnswerController> answers;
  std::unique_ptr<QuickCaptureSession> quickCapture;
  std::unique_ptr<VoiceInputSession> voiceInput;
  std::unique_ptr<MeetingSession> meeting;
  std::unique_ptr<MeetingWorkflow> meetingWorkflow;
  std::unique_ptr<RecordingRetention> retention;
  std::unique_ptr<FinalTextOptimizer> optimizer;

  bool isShuttingDown = false;
  // Written only by the sessions.
  std::optional<RecordingMode> activeRecordingMode;
  // A dictation or meeting start is awaiting its steps: further presses are ignored.
  bool recordingStartPending = false;
  // Set while a meeting stop runs, from the press to the saved record; shutdown waits for it.
  std::optional<AsyncLatch> meetingStop;
  std::optional<LocalizedMessage> lastErrorMessage;
  // The cause of the state's error message, so that the message goes when it goes.
  ErrorCauseWatch errorCause;
  bool lastSignedIn = false;
  bool lastSessionExpired = false;
  // Raised by every availability check, every applied availability and dispose.
  quint64 availabilityGeneration = 0;

  // The coordinator's subscriptions to its collaborators, in the order they were made.
  QList<QMetaObject::Connection> subscriptions;

  // Coroutines that outlive an await hold a weak copy: expired once the coordinator is gone.
  std::shared_ptr<const bool> alive = std::make_shared<const bool>(true);

  // Set by the shell after construction.
  std::function<void(NavSection)> onOpenMainWindow;
  std::function<QCoro::Task<void>(QString)> onRevealFile;

 private:
  CoordinatorStatePtr state_ = std::make_shared<const OrvaneCoordinatorState>();
};

}  // namespace orvane
