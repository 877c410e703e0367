/*
 * Stands in for a real window by keeping a text log and a few flags. Most operations append one
 * line to `calls` as they run, and the two queries answer from fields. No method awaits anything,
 * so each coroutine has done its whole effect by the time the caller gets the task. Closing and
 * (un)maximising also call the listener directly, inside the same call.
 */
#include "ui/shell/window_host.h"

namespace orvane {

namespace {

QString sizeText(QSize size) {
  return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

const char* edgeName(WindowResizeEdge edge) {
  switch (edge) {
    case WindowResizeEdge::top:
      return "top";
    case WindowResizeEdge::topLeft:
      return "topLeft";
    case WindowResizeEdge::topRight:
      return "topRight";
  }
  // Reached only by a value outside the enumerators, which is then logged as "top".
  return "top";
}

}  // namespace

QCoro::Task<void> RecordingWindowHost::configure(bool center, QSize minimumSize,
                                                 std::optional<QSize> newSize, QString title) {
  // A given size is taken as it is, even below the minimum. Without one, each side is raised
  // separately: 800x600 with a minimum of 1000x500 becomes 1000x600.
  size = newSize ? *newSize : size.expandedTo(minimumSize);
  // One `arg` call fills all four places at once, so a title that itself contains "%1" stays
  // intact.
  calls.append(QStringLiteral("configure(center=%1, min=%2, size=%3, %4)")
                   .arg(center ? QStringLiteral("true") : QStringLiteral("false"),
                        sizeText(minimumSize),
                        newSize ? sizeText(*newSize) : QStringLiteral("kept"), title));
  co_return;
}

QCoro::Task<void> RecordingWindowHost::setPreventClose(bool prevent) {
  preventClose = prevent;
  calls.append(QStringLiteral("setPreventClose(%1)")
                   .arg(prevent ? QStringLiteral("true") : QStringLiteral("false")));
  co_return;
}

QCoro::Task<void> RecordingWindowHost::show() {
  calls.append(QStringLiteral("show"));
  co_return;
}

QCoro::Task<void> RecordingWindowHost::hide() {
  calls.append(QStringLiteral("hide"));
  co_return;
}

QCoro::Task<void> RecordingWindowHost::focus() {
  calls.append(QStringLiteral("focus"));
  co_return;
}

QCoro::Task<void> RecordingWindowHost::close() {
  calls.append(QStringLiteral("close"));
  // The attempt is logged either way; the listener hears of it only while close is prevented.
  if (preventClose && listener() != nullptr)
    listener()->windowCloseRequested();
  co_return;
}

QCoro::Task<void> RecordingWindowHost::minimize() {
  calls.append(QStringLiteral("minimize"));
  co_return;
}

QCoro::Task<void> RecordingWindowHost::maximize() {
  calls.append(QStringLiteral("maximize"));
  // Set before the listener runs, so a listener that asks `isMaximized` sees the new state. The
  // event is sent even if the flag was already true.
  maximized = true;
  if (listener() != nullptr)
    listener()->windowMaximized();
  co_return;
}

QCoro::Task<void> RecordingWindowHost::unmaximize() {
  calls.append(QStringLiteral("unmaximize"));
  maximized = false;
  if (listener() != nullptr)
    listener()->windowUnmaximized();
  co_return;
}

QCoro::Task<bool> RecordingWindowHost::isMaximized() {
  // Queries leave no line in `calls`.
  co_return maximized;
}

QCoro::Task<bool> RecordingWindowHost::hasSystemTray() {
  co_return systemTray;
}

QCoro::Task<void> RecordingWindowHost::startDragging() {
  calls.append(QStringLiteral("startDragging"));
  co_return;
}

QCoro::Task<void> RecordingWindowHost::startResizing(WindowResizeEdge edge) {
  calls.append(QStringLiteral("startResizing(%1)").arg(QLatin1String(edgeName(edge))));
  co_return;
}

QCoro::Task<void> RecordingWindowHost::popUpWindowMenu() {
  calls.append(QStringLiteral("popUpWindowMenu"));
  co_return;
}

QCoro::Task<void> RecordingWindowHost::setBrightness(WindowBrightness brightness) {
  calls.append(QStringLiteral("setBrightness(%1)")
                   .arg(brightness == WindowBrightness::dark ? QStringLiteral("dark")
                                                             : QStringLiteral("light")));
  co_return;
}

}  // namespace orvane
