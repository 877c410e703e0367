#pragma once

#include <QCoroTask>
#include <QObject>
#include <functional>
#include <memory>

#include "core/src/orchestration/answer_operations.h"
#include "core/src/orchestration/coordinator_collaborators.h"
#include "core/src/orchestration/coordinator_context.h"
#include "core/src/orchestration/coordinator_lifecycle.h"
#include "core/src/orchestration/coordinator_ports.h"
#include "core/src/orchestration/coordinator_session.h"
#include "core/src/orchestration/coordinator_state_stream.h"
#include "core/src/orchestration/diagnostics_operations.h"
#include "core/src/orchestration/history_save_notice.h"
#include "core/src/orchestration/meeting_minutes_operations.h"
#include "core/src/orchestration/record_operations.h"
#include "core/src/orchestration/recording_control.h"
#include "core/src/orchestration/recording_host_services.h"
#include "core/src/orchestration/settings_operations.h"
#include "core/src/orchestration/shortcut_operations.h"

namespace orvane {

// The application's central controller. Built once over the ports and its collaborators, it
// owns every controller and session, keeps the one immutable application state and publishes
// it on `states()` after every change. The shell starts it, shuts it down and disposes it, in
// that order, awaiting each.
//
// Its behaviour is split by concern: recording() decides what presses and overlay requests do,
// host() is the RecordingHost the sessions report through, and the lifecycle runs start,
// shutdown and dispose.
class OrvaneCoordinator : public QObject {
  Q_OBJECT

 public:
  // Builds every collaborator through `collaborators` (which must outlive the coordinator)
  // and subscribes to them; publishes nothing. Without a session, the null session is used.
  OrvaneCoordinator(CoordinatorPorts ports, CoordinatorCollaborators& collaborators,
                    std::unique_ptr<CoordinatorSession> session = nullptr,
                    QObject* parent = nullptr);
  ~OrvaneCoordinator() override;

  const CoordinatorStatePtr& state() const { return context_->state(); }
  CoordinatorStateStream& states() { return context_->states; }

  QCoro::Task<void> start() { return lifecycle_.start(); }
  QCoro::Task<void> shutdown() { return lifecycle_.shutdown(); }
  QCoro::Task<void> dispose() { return lifecycle_.dispose(); }

  RecordingControl& recording() { return control_; }
  RecordingHostServices& host() { return host_; }
  // The history, meeting-preference, vocabulary and copy operations of the screens.
  RecordOperations& records() { return records_; }
  // The settings, permission, onboarding, navigation and sign-out operations.
  SettingsOperations& preferences() { return preferences_; }
  // Actions on agent answers and opening them.
  AnswerOperations& answers() { return answers_; }
  // Retrying a meeting's minutes and the default minutes options.
  MeetingMinutesOperations& minutes() { return minutes_; }
  // Editing the global shortcuts.
  ShortcutOperations& shortcuts() { return shortcuts_; }
  // The diagnostics report, its copy and export, and diagnostic events for the service.
  DiagnosticsOperations& diagnostics() { return diagnostics_; }
  // Where the meeting transcription records its stream fallbacks; the same sink at every call.
  MeetingTranscriptionFallbackSink& meetingFallbackSink();
  bool isShuttingDown() const { return context_->isShuttingDown; }

  // Shows the main window's section; entering the dictation section checks the cloud again.
  void selectSection(NavSection section);

  // Hooks of the shell: bring the main window forward at a section; show a file.
  void setOnOpenMainWindow(std::function<void(NavSection)> hook);
  void setOnRevealFile(std::function<QCoro::Task<void>(QString)> hook);

 private:
  void build();
  void subscribe();
  void onSessionChanged();
  void openMainWindow(NavSection section);
  QCoro::Task<void> reconcileAfterPermissionChange();
  QCoro::Task<void> discardRecording(QString path);

  std::unique_ptr<CoordinatorContext> context_;
  RecordingHostServices host_;
  RecordingControl control_;
  CoordinatorLifecycle lifecycle_;
  RecordOperations records_;
  SettingsOperations preferences_;
  AnswerOperations answers_;
  MeetingMinutesOperations minutes_;
  ShortcutOperations shortcuts_;
  DiagnosticsOperations diagnostics_;
  std::unique_ptr<HistorySaveNotice> historySaveNotice_;
};

}  // namespace orvane
