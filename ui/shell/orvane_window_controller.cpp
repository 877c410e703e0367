/*
 * Takes one window host through chains of awaited steps and reacts to its events. start()
 * registers for the events, applies the phase, shows and focuses the window and reads its
 * maximised state; from then on events keep that state current through setMaximized().
 * applyPhase() records the phase, which decides how a close request is answered. A chain that goes
 * on after an await first tests a weak copy of alive_, because the controller may be destroyed in
 * between.
 */
#include "ui/shell/orvane_window_controller.h"

#include "core/src/util/detach.h"

namespace orvane {

namespace {

constexpr QSize kLanguageSize{560, 360};
constexpr QSize kMainMinimum{1080, 720};
constexpr QSize kMainDefault{1280, 880};

}  // namespace

WindowPhaseSizes windowPhaseSizes(WindowPhase phase, bool hasRestoredMainFrame) {
  // The phase is tested first, so a restored main frame has no effect on the chooser: it gets 560
  // by 360 as both minimum and size.
  if (phase == WindowPhase::languageChooser)
    return {kLanguageSize, kLanguageSize, true};
  if (hasRestoredMainFrame)
    return {kMainMinimum, std::nullopt, false};
  return {kMainMinimum, kMainDefault, true};
}

OrvaneWindowController::OrvaneWindowController(WindowHost& host, QObject* parent)
    : QObject(parent), host_(host) {}

OrvaneWindowController::~OrvaneWindowController() {
  // The host keeps a pointer to this listener, which must be taken back before the object goes.
  dispose();
}

QCoro::Task<void> OrvaneWindowController::start(WindowPhase phase) {
  // Registers once, however often start() runs, and before the first await, so that events during
  // the start are received.
  if (!listening_) {
    listening_ = true;
    host_.addListener(this);
  }
  // The controller may go while any step is in flight (a quit right after start): each step
  // checks that it is still here before it touches a member.
  const std::weak_ptr<const bool> alive = alive_;
  auto applying = applyPhase(phase);
  co_await applying;
  if (alive.expired())
    co_return;
  auto showing = host_.show();
  co_await showing;
  if (alive.expired())
    co_return;
  auto focusing = host_.focus();
  co_await focusing;
  if (alive.expired())
    co_return;
  // Events tell only of changes, so a window that is already maximised when it opens has to be
  // asked.
  auto asking = host_.isMaximized();
  const bool maximized = co_await asking;
  if (!alive.expired())
    setMaximized(maximized);
}

QCoro::Task<void> OrvaneWindowController::applyPhase(WindowPhase phase) {
  // Set before the first await: a close request that arrives while the host is being configured is
  // already judged by the new phase.
  mainPhase_ = phase == WindowPhase::main;
  const WindowPhaseSizes sizes = windowPhaseSizes(phase, hasRestoredMainFrame_);
  const std::weak_ptr<const bool> alive = alive_;
  auto configuring =
      host_.configure(sizes.center, sizes.minimum, sizes.size, QString::fromLatin1(kTitle));
  co_await configuring;
  if (alive.expired())
    co_return;
  // In the main phase the host holds the close back and windowCloseRequested() decides what
  // happens; in the chooser the close is let through.
  auto preventing = host_.setPreventClose(phase == WindowPhase::main);
  co_await preventing;
}

QCoro::Task<void> OrvaneWindowController::openMainWindow() {
  const std::weak_ptr<const bool> alive = alive_;
  auto showing = host_.show();
  co_await showing;
  if (alive.expired())
    co_return;
  auto focusing = host_.focus();
  co_await focusing;
}

QCoro::Task<void> OrvaneWindowController::setBrightness(WindowBrightness brightness) {
  // Returns the host's own task. Nothing of this object is used after it, so no alive test is
  // needed; the other one-line forwarders work the same way.
  return host_.setBrightness(brightness);
}

QCoro::Task<void> OrvaneWindowController::startDragging() {
  // The host's answer is awaited: the state may have changed since the last event.
  const std::weak_ptr<const bool> alive = alive_;
  auto asking = host_.isMaximized();
  // The await stands first, so alive is tested after the coroutine has resumed. A maximised window
  // is not dragged.
  if (co_await asking || alive.expired())
    co_return;
  auto dragging = host_.startDragging();
  co_await dragging;
}

QCoro::Task<void> OrvaneWindowController::startResizing(WindowResizeEdge edge) {
  return host_.startResizing(edge);
}

QCoro::Task<void> OrvaneWindowController::showSystemMenu() {
  return host_.popUpWindowMenu();
}

QCoro::Task<void> OrvaneWindowController::requestClose() {
  return host_.close();
}

QCoro::Task<void> OrvaneWindowController::minimize() {
  return host_.minimize();
}

QCoro::Task<void> OrvaneWindowController::toggleMaximize() {
  const std::weak_ptr<const bool> alive = alive_;
  auto asking = host_.isMaximized();
  // Decided by the host's present answer, not by maximized_, which is left alone here and follows
  // when the host reports the change.
  const bool maximized = co_await asking;
  if (alive.expired())
    co_return;
  if (maximized) {
    auto restoring = host_.unmaximize();
    co_await restoring;
  } else {
    auto maximizing = host_.maximize();
    co_await maximizing;
  }
}

void OrvaneWindowController::dispose() {
  // The flag lets dispose() run again, as the destructor does after an explicit call, and makes it
  // do nothing if start() never ran.
  if (listening_) {
    listening_ = false;
    host_.removeListener(this);
  }
}

void OrvaneWindowController::windowCloseRequested() {
  if (mainPhase_)
    detach(closeToBackground(), Logger(QStringLiteral("orvane.app.window")),
           QStringLiteral("hiding the main window failed"));
}

QCoro::Task<void> OrvaneWindowController::closeToBackground() {
  // In the main phase closing only hides: the application lives on in the tray. Without a
  // tray nothing would bring it back, so it is minimised instead; asked at every close, so a
  // tray that appears later takes over.
  const std::weak_ptr<const bool> alive = alive_;
  auto asking = host_.hasSystemTray();
  const bool tray = co_await asking;
  if (alive.expired())
    co_return;
  if (tray) {
    auto hiding = host_.hide();
    co_await hiding;
    co_return;
  }
  Logger(QStringLiteral("orvane.app.window"))
      .info(QStringLiteral("no system tray: the main window is minimised instead of hidden"));
  auto minimizing = host_.minimize();
  co_await minimizing;
}

void OrvaneWindowController::setMaximized(bool maximized) {
  // Only a real change is signalled, so the reading in start() and an event with the same value
  // lead to one signal.
  if (maximized_ == maximized)
    return;
  maximized_ = maximized;
  Q_EMIT maximizedChanged(maximized);
}

}  // namespace orvane
