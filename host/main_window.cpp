#include "host/main_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

#include "host/window_frame.h"

namespace orvane {

MainWindow::MainWindow(FrameStore store, QWidget* parent)
    : QMainWindow(parent), store_(std::move(store)) {
  setWindowTitle(QStringLiteral("Orvane"));
  // Hidden until the application shows it; the title bar stays the window manager's.
  saveTimer_.setSingleShot(true);
  saveTimer_.setInterval(kFrameSaveDelayMs);
  connect(&saveTimer_, &QTimer::timeout, this, &MainWindow::saveFrame);
}

MainWindow::~MainWindow() = default;

bool MainWindow::restoreFrame() {
  tracking_ = true;
  const std::optional<QString> text = store_.read ? store_.read() : std::nullopt;
  const std::optional<QRect> saved = text ? window_frame::parse(*text) : std::nullopt;
  if (!saved)
    return false;
  QList<QRect> screens;
  for (const QScreen* screen : QGuiApplication::screens())
    screens << screen->availableGeometry();
  const QScreen* primary = QGuiApplication::primaryScreen();
  const QRect frame = window_frame::placeOnScreens(
      *saved, screens, primary != nullptr ? primary->availableGeometry() : QRect());
  setGeometry(frame);
  return true;
}

void MainWindow::saveFrame() {
  saveTimer_.stop();
  if (!tracking_ || !shown_ || !store_.write)
    return;
  // A maximised or minimised window keeps the frame it will come back to.
  const QRect frame =
      isMaximized() || isMinimized() || isFullScreen() ? normalGeometry() : geometry();
  if (frame.isValid() && !frame.isEmpty())
    store_.write(window_frame::format(frame));
}

void MainWindow::scheduleSave() {
  if (tracking_ && isVisible())
    saveTimer_.start();
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  scheduleSave();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  scheduleSave();
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  shown_ = true;
}

void MainWindow::hideEvent(QHideEvent* event) {
  QMainWindow::hideEvent(event);
  if (!event->spontaneous())
    saveFrame();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  QMainWindow::closeEvent(event);
  if (event->isAccepted())
    Q_EMIT closed();
}

}  // namespace orvane
