/*
 * Runs the application's life from first window to ordered quit. Start-up shows the window in the
 * language chooser or the main phase, then starts the coordinator and moves to the running phase.
 * Tray actions, menu commands and platform events lead to the same few coroutines, launched
 * detached with failures logged. Two guards tie these together: quitting_ stops new work once the
 * quit has begun, and a weak reference to alive_ tells a resumed coroutine whether the controller
 * still exists.
 */
#include "ui/shell/app_controller.h"

#include "core/src/ports/system_info.h"
#include "core/src/settings/ui_language_preference.h"
#include "core/src/util/detach.h"
#include "core/src/util/logger.h"
#include "ui/kit/state/app_context.h"
#include "ui/kit/state/appearance_model.h"
#include "ui/kit/state/coordinator_api.h"
#include "ui/kit/state/permission_links.h"
#include "ui/kit/state/permission_wording.h"
#include "ui/kit/state/process_terminator.h"
#include "ui/kit/state/ui_language_model.h"
#include "ui/kit/state/updater_model.h"
#include "ui/shell/orvane_window_controller.h"
#include "ui/shell/tray_controller.h"

namespace orvane {

namespace {

Logger controllerLog() {
  return Logger(QString::fromLatin1(AppController::kLoggerName));
}

QString errorText(const std::exception& error) {
  return QString::fromUtf8(error.what());
}

}  // namespace

AppController::AppController(AppContext& context, WindowHost& windowHost,
                             AppControllerRuntime runtime, QObject* parent)
    : QObject(parent),
      context_(context),
      windowHost_(windowHost),
      runtime_(std::move(runtime)),
      // A degraded start writes nothing: the language page would keep its reason out of sight.
      phase_(context.uiLanguage().storedChoice() || context.degraded() ? AppPhase::starting
                                                                       : AppPhase::chooseLanguage) {
}

AppController::~AppController() {
  // After a completed quit window_ is already empty, so the window is disposed here only when the
  // controller goes without one.
  if (window_)
    window_->dispose();
}

// Builds the window controller on first use. Callers check quitting_ first, because a call after
// the quit has released it would build another one.
OrvaneWindowController& AppController::window() {
  if (!window_)
    window_ = std::make_unique<OrvaneWindowController>(windowHost_);
  return *window_;
}

// Also built on first use, under the same rule: runQuit() empties tray_, and the callers test
// quitting_ before coming here.
TrayController& AppController::tray() {
  if (!tray_)
    tray_ =
        std::make_unique<TrayController>(context_.trayHost(), context_.scheduler(), trayActions());
  return *tray_;
}

// The callbacks capture this and are kept by the tray controller, which this object owns. Those
// that start a coroutine detach it, since a menu callback can't wait for the result.
TrayMenuActions AppController::trayActions() {
  const Logger log = controllerLog();
  TrayMenuActions actions;
  actions.showMainWindow = [this, log] {
    detach(openMainWindow(), log, QStringLiteral("showing the main window failed"));
  };
  actions.toggleDictation = [this, log] {
    detach(context_.coordinator().toggleSingleSpeakerRecording(), log,
           QStringLiteral("toggling dictation failed"));
  };
  actions.toggleMeeting = [this, log] {
    detach(context_.coordinator().toggleMultiSpeakerRecording(), log,
           QStringLiteral("toggling the meeting failed"));
  };
  actions.quit = [this, log] { detach(requestQuit(), log, QStringLiteral("quit failed")); };
  actions.openSettings = [this, log] {
    detach(openSection(NavSection::settings), log, QStringLiteral("opening settings failed"));
  };
  // As on the screens: a failure the person caused is shown to them, not only logged.
  actions.requestPermission = [this](PermissionKind kind) {
    runPermissionAction(context_.permissionLinks().request(kind), context_.coordinator(),
                        permissionTitleKey(kind, context_.systemInfo().platform()));
  };
  // The record's id is ignored: whichever record is picked, the history section opens.
  actions.openRecord = [this, log](const QString&) {
    detach(openSection(NavSection::history), log,
           QStringLiteral("opening the recent activity failed"));
  };
  actions.checkForUpdates = [this] { context_.updater().checkNow(); };
  return actions;
}

QCoro::Task<void> AppController::showWindow() {
  if (quitting_)
    co_return;
  // Taken before the first suspension. After each co_await the weak pointer is tested ahead of
  // quitting_, because reading a member of a destroyed controller would be undefined; the order in
  // the || matters.
  const std::weak_ptr<const bool> alive = alive_;
  bool restored = false;
  if (runtime_.hasRestoredMainFrame) {
    try {
      auto asking = runtime_.hasRestoredMainFrame();
      restored = co_await asking;
    } catch (const std::exception& error) {
      controllerLog().warning(
          QStringLiteral("windowChromeState failed; treating this as a first launch: ") +
          errorText(error));
    }
    if (alive.expired() || quitting_)
      co_return;
  }
  OrvaneWindowController& controller = window();
  // Set before start(), so the window controller knows about the restored frame when it starts. If
  // the question failed or could not be asked, the value is false.
  controller.setHasRestoredMainFrame(restored);
  auto brightening = controller.setBrightness(
      context_.appearance().isDark() ? WindowBrightness::dark : WindowBrightness::light);
  co_await brightening;
  if (alive.expired() || quitting_)
    co_return;
  // Only the language choice gets the chooser; the starting and running phases both map to the
  // main window.
  auto starting = window().start(phase_ == AppPhase::chooseLanguage ? WindowPhase::languageChooser
                                                                    : WindowPhase::main);
  co_await starting;
}

QCoro::Task<void> AppController::startMainApplication() {
  // starting_ is needed beside the phase: with a stored language the phase is already "starting"
  // before this function has run, so the phase alone can't show that a start is under way.
  if (phase_ == AppPhase::running || starting_ || quitting_)
    co_return;
  const std::weak_ptr<const bool> alive = alive_;
  starting_ = true;
  setPhase(AppPhase::starting);
  const Logger log = controllerLog();
  // Both callbacks are installed before the coordinator starts, so a request made during its start
  // already has a handler.
  context_.coordinator().setOnShowMainWindow([this, log](NavSection section) {
    context_.coordinator().selectSection(section);
    detach(openMainWindow(), log, QStringLiteral("showing the main window failed"));
  });
  context_.coordinator().setOnRevealInFileManager(runtime_.revealInFileManager);
  try {
    auto applying = window().applyPhase(WindowPhase::main);
    co_await applying;
    if (alive.expired() || quitting_)
      co_return;
    // A degraded runtime keeps its data in a throw-away folder: starting the coordinator would
    // apply the shortcuts and save dictations there while the window is blocked.
    if (context_.degraded()) {
      log.severe(QStringLiteral("the runtime is degraded; the coordinator is not started"));
    } else if (runtime_.startCoordinator) {
      auto startingCoordinator = runtime_.startCoordinator();
      co_await startingCoordinator;
    }
  } catch (const std::exception& error) {
    // A failed start is not rethrown: the application still goes on to the running phase and keeps
    // its window.
    log.severe(QStringLiteral("coordinator start failed"), errorText(error));
  }
  // Tested again because both the normal path and the catch block can arrive here after a
  // suspension.
  if (alive.expired())
    co_return;
  starting_ = false;
  setPhase(AppPhase::running);
}

QCoro::Task<void> AppController::chooseLanguage(LumethUILanguage language) {
  // The choice is selected before the start, so the main window and the coordinator come up after
  // the language is set.
  context_.uiLanguage().select(language);
  auto starting = startMainApplication();
  co_await starting;
}

QCoro::Task<void> AppController::openMainWindow() {
  if (quitting_)
    co_return;
  auto opening = window().openMainWindow();
  co_await opening;
}

QCoro::Task<void> AppController::openSection(NavSection section) {
  if (quitting_)
    co_return;
  // Selected before the window opens, so the window does not first appear on the previous section.
  context_.coordinator().selectSection(section);
  auto opening = openMainWindow();
  co_await opening;
}

// A call after the quit has finished returns at once, so terminateProcess matters only for a quit
// that actually runs.
QCoro::Task<void> AppController::quit(bool terminateProcess) {
  if (quitFinished_)
    co_return;
  auto running = quit_.run([this, terminateProcess] { return runQuit(terminateProcess); });
  co_await running;
}

// The quit a person asks for. While the history can't be saved it asks what to do, and repeats
// after each failed save. For example, trouble, then a retry that returns false, leads to a second
// question with the trouble read anew; a retry that returns true leaves the loop and quits.
// Without trouble, or without a function to ask with, it quits directly.
QCoro::Task<void> AppController::requestQuit() {
  if (quitting_ || asking_)
    co_return;
  const std::weak_ptr<const bool> alive = alive_;
  for (;;) {
    const std::optional<LocalizedMessage> trouble = context_.coordinator().historySaveTrouble();
    if (!trouble || !askUnsaved_)
      break;
    // Blocks a second quit request while the question is open, so the person is not asked twice at
    // once.
    asking_ = true;
    auto asking = askUnsaved_(*trouble);
    const UnsavedHistoryChoice choice = co_await asking;
    if (alive.expired())
      co_return;
    // Cleared before the answer is examined, so that choosing to stay leaves a later quit request
    // possible.
    asking_ = false;
    if (quitting_ || choice == UnsavedHistoryChoice::stay)
      co_return;
    if (choice == UnsavedHistoryChoice::quitAnyway) {
      controllerLog().warning(
          QStringLiteral("quitting with the history not saved, as the person chose"));
      break;
    }
    // The remaining choice, after staying and quitting anyway have been handled, is to try the
    // save again.
    auto saving = context_.coordinator().saveHistoryNow();
    const bool saved = co_await saving;
    if (alive.expired() || quitting_)
      co_return;
    if (saved)
      break;
  }
  controllerLog().info(QStringLiteral("quit asked by the person; running the ordered quit"));
  auto quitting = quit();
  co_await quitting;
}

// The teardown goes runtime, tray, window. Each awaited step has its own catch, so a failure in
// one does not keep the later ones from running.
QCoro::Task<void> AppController::runQuit(bool terminateProcess) {
  // Set before the first suspension, so events and requests that arrive during the teardown are
  // turned away.
  quitting_ = true;
  context_.processTerminator().quitBegins();
  const Logger log = controllerLog();
  try {
    if (runtime_.disposeRuntime) {
      auto disposing = runtime_.disposeRuntime();
      co_await disposing;
    }
  } catch (const std::exception& error) {
    log.severe(QStringLiteral("runtime teardown during quit failed"), errorText(error));
  }
  if (tray_) {
    // Moved into a local first: tray_ is empty while the disposal is suspended, and the controller
    // stays alive until its disposal has ended.
    std::unique_ptr<TrayController> tray = std::move(tray_);
    try {
      auto disposing = tray->dispose();
      co_await disposing;
    } catch (const std::exception& error) {
      log.severe(QStringLiteral("tray disposal during quit failed"), errorText(error));
    }
  }
  if (window_) {
    window_->dispose();
    window_.reset();
  }
  // Set before terminate(), so a further quit call made from there on returns at once.
  quitFinished_ = true;
  if (terminateProcess) {
    log.info(QStringLiteral("ordered quit finished; the process ends"));
    context_.processTerminator().terminate();
  }
}

QCoro::Task<void> AppController::handleExitRequest() {
  // Nobody can be asked (a signal, a logout): the quit keeps what still fits beside the history.
  if (!quitting_ && context_.coordinator().historySaveTrouble()) {
    controllerLog().warning(
        QStringLiteral("quitting at the system's request with the history not saved"));
  }
  try {
    // Passes false, so the process terminator's terminate() is not called from this path.
    auto quitting = quit(false);
    co_await quitting;
  } catch (const std::exception& error) {
    Logger(QStringLiteral("orvane.app.root"))
        .severe(QStringLiteral("ordered quit during an exit request failed"), errorText(error));
  }
}

// Dispatches on the event's type. Types not listed here fall through without effect, as does an
// unknown event whose name is not handled.
void AppController::handlePlatformEvent(const PlatformEvent& event) {
  if (quitting_)
    return;
  const Logger log = controllerLog();
  if (std::holds_alternative<DisplayChangedEvent>(event)) {
    // A display change goes through the tray's scheduling, while a click on the status item below
    // rebuilds without it.
    tray().scheduleRebuild(
        [this, log] { detach(rebuildTray(), log, QStringLiteral("rebuilding the tray failed")); });
  } else if (std::holds_alternative<StatusItemClickedEvent>(event)) {
    detach(rebuildTray(), log, QStringLiteral("rebuilding the tray failed"));
  } else if (const auto* command = std::get_if<AppMenuCommandEvent>(&event)) {
    switch (command->command) {
      case AppMenuCommand::settings:
        detach(openSection(NavSection::settings), log, QStringLiteral("opening settings failed"));
        break;
      case AppMenuCommand::quit:
        detach(requestQuit(), log, QStringLiteral("quit failed"));
        break;
      case AppMenuCommand::checkForUpdates:
        context_.updater().checkNow();
        break;
    }
  } else if (const auto* other = std::get_if<UnknownPlatformEvent>(&event)) {
    // This request has no event type of its own and is recognised by its name.
    if (other->type == QLatin1String("showMainWindow")) {
      Logger(QStringLiteral("orvane.app.window"))
          .info(QStringLiteral("single-instance: showing the existing main window"));
      detach(openMainWindow(), log, QStringLiteral("showing the main window failed"));
    }
  }
}

void AppController::pushTrayCopy(TrayMenuCopy copy) {
  // Only stores the texts; the menu takes them up at the next rebuild.
  trayCopy_ = std::move(copy);
}

QCoro::Task<void> AppController::rebuildTray() {
  // Until the texts have been pushed there is nothing to label the menu with, so an earlier
  // rebuild does nothing and does not create the tray.
  if (!trayCopy_ || quitting_)
    co_return;
  const UpdaterState& updater = context_.updater().state();
  // Everything is read from the models at this moment. The last argument is false in a degraded
  // runtime, where the coordinator was not started.
  auto updating =
      tray().update(context_.coordinator().state(), *trayCopy_, updater.canCheckForUpdates,
                    updater.isConfigured, !context_.degraded());
  co_await updating;
}

void AppController::setPhase(AppPhase phase) {
  // Setting the current phase again emits nothing: a start with a stored language signals just the
  // change to running, while one from the language page signals starting first.
  if (phase_ == phase)
    return;
  // Stored before the signal, so a slot that reads the phase sees the new value.
  phase_ = phase;
  Q_EMIT phaseChanged(phase);
}

}  // namespace orvane
