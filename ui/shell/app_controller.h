#pragma once

#include <QCoroTask>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

#include "bridge/src/channel/platform_event.h"
#include "core/src/settings/lumeth_ui_language.h"
#include "core/src/settings/nav_section.h"
#include "core/src/util/shared_task.h"
#include "ui/kit/state/tray_menu.h"
#include "ui/shell/unsaved_history_choice.h"
#include "ui/shell/window_host.h"

namespace orvane {

class AppContext;
class OrvaneWindowController;
class TrayController;

enum class AppPhase { chooseLanguage, starting, running };

// What the controller needs of the runtime beyond the context.
struct AppControllerRuntime {
  // Starts the coordinator: shortcuts, permissions polling, the upload queue.
  std::function<QCoro::Task<void>()> startCoordinator;
  // The runtime's ordered shutdown; run once by the quit.
  std::function<QCoro::Task<void>()> disposeRuntime;
  std::function<QCoro::Task<void>(QString)> revealInFileManager;
  // Whether the native side restored the main window's saved frame; none: never.
  std::function<QCoro::Task<bool>()> hasRestoredMainFrame;
};

// Decides what the application is doing as a whole: the language choice, the start of the
// coordinator and the ordered quit. Owns the window controller and the tray controller.
class AppController final : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kLoggerName = "orvane.app.controller";

  // `context` and `windowHost` must outlive the controller.
  AppController(AppContext& context, WindowHost& windowHost, AppControllerRuntime runtime,
                QObject* parent = nullptr);
  ~AppController() override;

  AppPhase phase() const { return phase_; }
  OrvaneWindowController& window();
  TrayController& tray();

  // Sizes and shows the window for the current phase; host failures reach the caller.
  QCoro::Task<void> showWindow();
  // Starts the coordinator unless the runtime is degraded; ends in `running` either way.
  QCoro::Task<void> startMainApplication();
  QCoro::Task<void> chooseLanguage(LumethUILanguage language);
  QCoro::Task<void> openMainWindow();
  QCoro::Task<void> openSection(NavSection section);

  // The ordered quit: disposes the runtime, the tray and the window once, then (with
  // `terminateProcess`) ends the process. Every caller awaits the one run, so nobody lets the
  // process end before the flushes; a call after it finished returns at once.
  QCoro::Task<void> quit(bool terminateProcess = true);
  // The person quits (the tray's Quit, the menu's Quit or Control+Q): while the history could
  // not be saved, asks first (Retry saves it again and quits once it is saved; closing the
  // question keeps Orvane running); then the ordered quit.
  QCoro::Task<void> requestQuit();
  // How that question is asked; without one the quit goes on at once.
  void setUnsavedHistoryQuestion(UnsavedHistoryQuestion ask) { askUnsaved_ = std::move(ask); }
  // The system asks the application to quit; returns when it may exit.
  QCoro::Task<void> handleExitRequest();

  // Acts on the native events meant for the shell: display changes rebuild the tray after the
  // tray's debounce, a click on the status item rebuilds it at once, the application menu's
  // commands and a "showMainWindow" request; everything else is ignored.
  void handlePlatformEvent(const PlatformEvent& event);

  // The tray copy the root pushes; kept for the rebuilds.
  void pushTrayCopy(TrayMenuCopy copy);
  QCoro::Task<void> rebuildTray();

 Q_SIGNALS:
  void phaseChanged(orvane::AppPhase phase);

 private:
  void setPhase(AppPhase phase);
  QCoro::Task<void> runQuit(bool terminateProcess);
  TrayMenuActions trayActions();

  AppContext& context_;
  WindowHost& windowHost_;
  AppControllerRuntime runtime_;
  AppPhase phase_;
  std::unique_ptr<OrvaneWindowController> window_;
  std::unique_ptr<TrayController> tray_;
  std::optional<TrayMenuCopy> trayCopy_;
  bool starting_ = false;
  // Set when the ordered quit begins: nothing is built or started after it (a window, a tray, the
  // coordinator), since the quit would not dispose of it again.
  bool quitting_ = false;
  bool quitFinished_ = false;
  SharedTask<void> quit_;
  UnsavedHistoryQuestion askUnsaved_;
  bool asking_ = false;  // the question is on the screen
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace orvane
