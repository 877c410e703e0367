/*
 * Creates the application's collaborators, wires them together and turns their change signals into
 * published state. The constructor settles the session, build() makes the collaborators with hooks
 * that lead back into the helper members, and subscribe() then connects their signals. The helpers
 * and hooks share one context, through which they find the collaborators when called. Session
 * changes also start and stop the upload queue.
 */
#include "core/src/orchestration/orvane_coordinator.h"

#include <QDir>

#include "core/src/capture/capture_decision.h"
#include "core/src/orchestration/char_count_watermark.h"
#include "core/src/orchestration/orvane_toasts.h"
#include "core/src/settings/settings_key_registry.h"
#include "core/src/util/detach.h"

namespace orvane {

OrvaneCoordinator::OrvaneCoordinator(CoordinatorPorts ports,
                                     CoordinatorCollaborators& collaborators,
                                     std::unique_ptr<CoordinatorSession> session, QObject* parent)
    : QObject(parent),
      context_(std::make_unique<CoordinatorContext>(std::move(ports), collaborators)),
      host_(*context_),
      control_(*context_, host_),
      lifecycle_(*context_, host_),
      records_(*context_, host_),
      preferences_(*context_, host_),
      answers_(*context_, host_, records_, preferences_),
      minutes_(*context_),
      shortcuts_(*context_, host_),
      diagnostics_(*context_, host_, records_) {
  // Set before build(), which passes *c.session to the diagnostics. The null object lets later
  // code use the session without testing the pointer.
  context_->session = session ? std::move(session) : std::make_unique<NullCoordinatorSession>();
  // subscribe() connects to objects that build() creates, so the two cannot be swapped.
  build();
  subscribe();
}

OrvaneCoordinator::~OrvaneCoordinator() {
  // Collaborators are destroyed after this body: none of their last signals may reach us.
  for (const QMetaObject::Connection& subscription : std::as_const(context_->subscriptions))
    disconnect(subscription);
}

// Hooks capture the context and look a collaborator up only when they run, so they may name one
// that is made further down. What is used directly while building, such as c.ports or the session,
// must exist already.
void OrvaneCoordinator::build() {
  CoordinatorContext& c = *context_;
  CoordinatorCollaborators& make = c.collaborators;
  const Logger log = c.log;
  // The host is constructed before the control and preferences helpers, which take it as an
  // argument, so it reaches their operations through callbacks set here.
  host_.stopMeeting = [this] { return control_.stopMultiSpeakerRecording(); };
  host_.refreshPermissionsOperation = [this] { return preferences_.refreshPermissions(); };

  c.toasts = std::make_unique<ToastCenter>(c.ports.scheduler);

  OverlayController::Handlers overlayHandlers;
  // The handler returns nothing and cannot await the coroutine, so the task is detached with a
  // logger and a text for its failure. The handlers below do the same.
  overlayHandlers.answerAction = [this, log](const OverlayAnswerAction& action) {
    detach(answers_.handleAnswerAction(action), log, QStringLiteral("answer action failed"));
  };
  overlayHandlers.autoHide = [this, log] {
    detach(control_.hideOverlayAfterTerminalState(), log,
           QStringLiteral("overlay auto-hide failed"));
  };
  overlayHandlers.cancelRequested = [this, log] {
    detach(control_.cancelVoiceOrAsk(), log, QStringLiteral("overlay cancel failed"));
  };
  overlayHandlers.dismissRequested = [this, log] {
    detach(control_.dismissOverlayAndReset(), log, QStringLiteral("overlay dismiss failed"));
  };
  overlayHandlers.finishRequested = [this, log] {
    detach(control_.finishRecordingFromOverlay(), log, QStringLiteral("overlay finish failed"));
  };
  overlayHandlers.togglePauseRequested = [this] { control_.toggleMeetingPause(); };
  overlayHandlers.frameChanged = [&c](std::optional<QRect> frame) {
    // An unchanged frame is dropped here, so that repeated reports do not publish the state again.
    if (c.state()->overlayFrame == frame)
      return;
    c.publish([frame](OrvaneCoordinatorState& s) { s.overlayFrame = frame; });
  };
  // On macOS and Linux the native side keeps the overlay's position, in its own form; a second
  // copy here would be written in another form.
  SettingsStore* overlaySettings =
      c.ports.platform == HostPlatform::macos || c.ports.platform == HostPlatform::linux
          ? nullptr
          : &c.ports.settings;
  c.overlay =
      std::make_unique<OverlayController>(c.ports.overlay, c.ports.scheduler, c.ports.lookup,
                                          std::move(overlayHandlers), overlaySettings);

  c.history = make.makeHistoryController();

  PermissionsHooks permissionsHooks;
  // The shortcut controller is made after the permissions controller. Until then the pointer is
  // null and the answer is false.
  permissionsHooks.inputMonitoringRequired = [&c] {
    return c.shortcuts && c.shortcuts->inputMonitoringRequired();
  };
  permissionsHooks.notificationStatusChanged = [this] { return reconcileAfterPermissionChange(); };
  c.permissions = make.makePermissionsController(std::move(permissionsHooks));

  FirstRunHooks firstRunHooks;
  firstRunHooks.startLivePermissionPolling = [&c] { c.permissions->startPolling(); };
  firstRunHooks.stopLivePermissionPolling = [&c] { c.permissions->stopPolling(); };
  c.firstRun = make.makeFirstRunController(std::move(firstRunHooks));

  ShortcutHooks shortcutHooks;
  shortcutHooks.isShuttingDown = [&c] { return c.isShuttingDown; };
  shortcutHooks.dispatchIntent = [this](ShortcutIntent intent) {
    control_.dispatchShortcutIntent(intent);
  };
  shortcutHooks.presentToast = [this](ToastItem toast, std::optional<Millis> displayTime) {
    host_.presentToast(std::move(toast), displayTime);
  };
  c.shortcuts = make.makeShortcutController(std::move(shortcutHooks));

  c.scenes = make.makeSceneDetector();

  UploadHooks uploadHooks;
  // Established before the upload controller is made, since the value is handed over once with the
  // hooks, unlike the sign-in answer, which is read at each call.
  uploadHooks.charCountWatermark =
      establishCharCountWatermark(c.ports.settings, c.ports.clock, c.log);
  uploadHooks.isSignedIn = [&c] { return c.session->isSignedIn(); };
  uploadHooks.reportAudioGivenUp = [this](const ContentAudioGivenUp& givenUp) {
    diagnostics_.reportAudioGivenUp(givenUp);
  };
  c.uploads = make.makeUploadController(std::move(uploadHooks));

  // An empty temporary directory in the ports falls back to the system's one from
  // QDir::tempPath().
  c.diagnostics = std::make_unique<DiagnosticsController>(
      *c.session, c.ports.clock, make.voiceInputRunDiagnostics(),
      make.meetingTranscriptionDiagnostics(), [this] { host_.presentMeetingStreamFallbackToast(); },
      c.ports.temporaryDir.isEmpty() ? QDir::tempPath() : c.ports.temporaryDir);

  c.entries = make.makeEntryController();
  AnswerHooks answerHooks;
  // The decision arrives as JSON and is parsed here. The isCurrent callback travels along, so the
  // operation can ask later whether the answer still counts.
  answerHooks.executeAgentAction = [this](nlohmann::json decision, QString answerId,
                                          QString question, std::function<bool()> isCurrent) {
    return answers_.executeAgentAction(CaptureDecision::fromJson(decision), std::move(answerId),
                                       std::move(question), std::move(isCurrent));
  };
  answerHooks.answerReady = [this](const AgentAnswer& answer) { answers_.answerReady(answer); };
  c.answers = make.makeAnswerController(std::move(answerHooks));

  QuickCaptureHooks captureHooks;
  // Read from the settings at each call, so a changed language takes effect without making the
  // session again; with no stored value it is "zh-Hans".
  captureHooks.uiLanguage = [&c] {
    return c.ports.settings.getString(settings_registry::uiLanguage.name)
        .value_or(QStringLiteral("zh-Hans"));
  };
  captureHooks.cancelAgentAnswer = [&c] { return c.answers->cancelActiveAnswer(); };
  // The answer is started first, so that the overlay is synced with the answer controller's state
  // after the start.
  captureHooks.startPendingAnswer = [this, &c] {
    c.answers->startPendingAnswer();
    control_.syncAnswerOverlay();
  };
  captureHooks.showTasks = [this] {
    selectSection(NavSection::tasks);
    openMainWindow(NavSection::tasks);
  };
  c.quickCapture = make.makeQuickCaptureSession(host_, std::move(captureHooks));

  VoiceInputHooks voiceInputHooks;
  // Goes through discardRecording(), which spares a file that a history record refers to, whereas
  // the meeting's hook further down asks for the deletion directly.
  voiceInputHooks.discardRecording = [this](QString path) {
    return discardRecording(std::move(path));
  };
  c.voiceInput = make.makeVoiceInputSession(host_, std::move(voiceInputHooks));

  MeetingHooks meetingHooks;
  meetingHooks.allowEmptyUpload = [&c] {
    return c.ports.settings.getBool(settings_registry::meetingAllowEmptyUpload.name)
        .value_or(false);
  };
  meetingHooks.deleteRecording = [&c](QString path) {
    return c.history->deleteManagedAudio(std::move(path));
  };
  // The same operation as host_.stopMeeting, so reaching the time limit ends a meeting just as a
  // requested stop does.
  meetingHooks.stopAtMaximumDuration = [this] { return control_.stopMultiSpeakerRecording(); };
  c.meeting = make.makeMeetingSession(host_, std::move(meetingHooks));

  MeetingWorkflowHooks workflowHooks;
  // Record and section are selected before the window is asked to open, so that it can come up on
  // the right record.
  workflowHooks.openRecord = [this, &c](const QString& recordId) {
    c.history->select(recordId);
    selectSection(NavSection::history);
    openMainWindow(NavSection::history);
  };
  c.meetingWorkflow = make.makeMeetingWorkflow(host_, std::move(workflowHooks));
  c.retention = make.makeRecordingRetention();
  c.optimizer = make.makeFinalTextOptimizer();
}

void OrvaneCoordinator::subscribe() {
  CoordinatorContext& c = *context_;
  const auto publish = [&c] { c.publish(); };
  auto& subs = c.subscriptions;
  subs << connect(c.history.get(), &HistoryController::changed, this, publish);
  // Made here because it keeps a reference to the toast center, which exists only after build(),
  // and before the connection whose handler uses it.
  historySaveNotice_ = std::make_unique<HistorySaveNotice>(*c.toasts);
  subs << connect(c.history.get(), &HistoryController::saveTroubleChanged, this,
                  [this, &c] { historySaveNotice_->update(c.history->saveTrouble()); });
  subs << connect(c.history.get(), &HistoryController::outsideWrite, this,
                  [this](const HistoryOutsideWrite& write) { lifecycle_.tellOutsideWrite(write); });
  subs << connect(c.entries.get(), &EntryController::changed, this, publish);
  // The overlay is synced before publishing, so the state that goes out already reflects the new
  // answer.
  subs << connect(c.answers.get(), &AnswerController::changed, this, [this, &c] {
    control_.syncAnswerOverlay();
    c.publish();
  });
  subs << connect(c.toasts.get(), &ToastCenter::toastsChanged, this, publish);
  subs << connect(c.overlay.get(), &OverlayController::stateChanged, this, publish);
  // The shown error is brought in line with the new permissions first; publishing earlier would
  // send out the old one.
  subs << connect(c.permissions.get(), &PermissionsController::changed, this, [this, &c] {
    host_.followErrorCause();
    c.publish();
  });
  subs << connect(c.firstRun.get(), &FirstRunController::changed, this, publish);
  subs << connect(c.shortcuts.get(), &CoordinatorShortcutController::changed, this, publish);
  subs << connect(c.scenes.get(), &SceneDetector::changed, this, [this, &c] {
    host_.pushOptimizerContext();
    c.publish();
  });
  subs << connect(c.uploads.get(), &UploadController::changed, this, publish);
  subs << connect(c.session.get(), &CoordinatorSession::changed, this,
                  [this] { onSessionChanged(); });
}

void OrvaneCoordinator::onSessionChanged() {
  CoordinatorContext& c = *context_;
  const bool signedIn = c.session->isSignedIn();
  // The session's signal covers more than signing in or out. Comparing with the last value limits
  // the cloud voice check to real switches.
  if (signedIn != c.lastSignedIn) {
    c.lastSignedIn = signedIn;
    detach(host_.refreshCloudVoiceAvailability(), c.log,
           QStringLiteral("cloud availability check failed"));
  }
  const bool expired = c.session->sessionExpired();
  // Only the step from valid to expired shows the toast: three signals in a row with an expired
  // session give one toast, and a later expiry after a renewed session gives another.
  if (expired && !c.lastSessionExpired)
    host_.presentToast(OrvaneToasts::sessionExpired(), std::nullopt);
  c.lastSessionExpired = expired;
  // Depends on the present state, not on a switch, so a queue found idle while signed in is
  // started at the next session signal. The isRunning() test keeps a running queue from being
  // started twice.
  if (signedIn && !c.uploads->isRunning())
    c.uploads->start();
  // Records must never be uploaded under an account that did not make them.
  if (!signedIn && c.uploads->isRunning())
    detach(c.uploads->stop(), c.log, QStringLiteral("upload queue stop after sign-out failed"));
  host_.followErrorCause();
  c.publish();
}

QCoro::Task<void> OrvaneCoordinator::reconcileAfterPermissionChange() {
  const Logger log = context_->log;  // runs on its own: the coordinator may be gone after it
  // A failure to reconcile reminders is logged and ends here, so it does not reach the permissions
  // controller that called the hook.
  try {
    co_await context_->entries->reconcile();
  } catch (const std::exception& error) {
    log.warning(QStringLiteral("Could not reconcile reminders after permission change"),
                QString::fromUtf8(error.what()));
  }
}

QCoro::Task<void> OrvaneCoordinator::discardRecording(QString path) {
  // An empty path names no file, and a path that the history still refers to must stay, or that
  // record would lose its audio. The path is taken by value because the coroutine may outlive the
  // caller's string.
  if (path.isEmpty() || context_->history->referencedAudioPaths().contains(path))
    co_return;
  co_await context_->history->deleteManagedAudio(std::move(path));
}

void OrvaneCoordinator::selectSection(NavSection section) {
  preferences_.selectSection(section);
}

void OrvaneCoordinator::openMainWindow(NavSection section) {
  // The hook is optional: until setOnOpenMainWindow() has supplied one, a request to open the
  // window does nothing.
  if (context_->onOpenMainWindow)
    context_->onOpenMainWindow(section);
}

MeetingTranscriptionFallbackSink& OrvaneCoordinator::meetingFallbackSink() {
  // The sink belongs to the diagnostics controller made in build(), so the reference must not be
  // used after the coordinator's context is gone.
  return context_->diagnostics->meetingFallbackSink();
}

void OrvaneCoordinator::setOnOpenMainWindow(std::function<void(NavSection)> hook) {
  context_->onOpenMainWindow = std::move(hook);
}

void OrvaneCoordinator::setOnRevealFile(std::function<QCoro::Task<void>(QString)> hook) {
  // Replaces an earlier hook; an empty function removes it.
  context_->onRevealFile = std::move(hook);
}

}  // namespace orvane
