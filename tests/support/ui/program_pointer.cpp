/*
 * Acts on other programs' windows by running one xdotool process per action, and reads their
 * pixels back through Qt. Each action waits for its process to end and passes its success on as a
 * bool.
 */
#include "tests/support/ui/program_pointer.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QThread>

namespace orvane::testing {

namespace {

// The picker's face is 40 pixels high; a press lands in its middle.
constexpr int kPickerHalfHeight = 20;
// Lets the first paint of a window that just changed reach the server.
constexpr int kSettleMs = 1500;

}  // namespace

bool xdotool(const QStringList& arguments) {
  QProcess tool;
  tool.start(QStringLiteral("xdotool"), arguments);
  // The exit code means something only after a normal exit, so the status is tested first. A tool
  // that could not start already fails the wait.
  return tool.waitForFinished(kProgramGuardMs) && tool.exitStatus() == QProcess::NormalExit &&
         tool.exitCode() == 0;
}

bool clickAt(QPoint screen) {
  return xdotool({QStringLiteral("mousemove"), QString::number(screen.x()),
                  QString::number(screen.y()), QStringLiteral("click"), QStringLiteral("1")});
}

bool typeText(const QString& text) {
  return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
}

bool pressKeys(const QStringList& keys) {
  return xdotool(
      QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("50")} + keys);
}

bool activateWindow(unsigned long window) {
  return xdotool(
      {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window)});
}

QImage grabProgramWindow(const ProgramWindow& window) {
  QThread::msleep(kSettleMs);
  QCoreApplication::processEvents();
  return QGuiApplication::primaryScreen()->grabWindow(window.id).toImage();
}

QImage imageOf(const ProgramWindows::Pixels& pixels) {
  QImage image(pixels.size, QImage::Format_RGB32);
  // Pixels lie row by row: at width 100, the point (3, 2) is entry 203. The alpha bits are set to
  // make each pixel opaque.
  for (int y = 0; y < pixels.size.height(); ++y)
    for (int x = 0; x < pixels.size.width(); ++x)
      image.setPixel(x, y, 0xFF000000u | pixels.rgb[std::size_t(y * pixels.size.width() + x)]);
  return image;
}

std::optional<QPoint> languagePickerPoint(const ProgramWindow& window, const QImage& image) {
  const QImage page = image.convertToFormat(QImage::Format_RGB32);
  if (page.isNull())
    return std::nullopt;
  const int column = page.width() / 2;
  // The second row from the bottom gives the canvas colour, and the walk goes up until the colour
  // changes. On a page 900 high it starts at row 898; if the lowest drawn row is 700, the answer
  // lies at row 680.
  const QRgb canvas = page.pixel(column, page.height() - 2);
  int bottom = page.height() - 2;
  while (bottom > 0 && page.pixel(column, bottom) == canvas)
    --bottom;
  // Also catches a column of plain canvas, where the walk ends at row 0.
  if (bottom <= kPickerHalfHeight)
    return std::nullopt;
  return window.position + QPoint(column, bottom - kPickerHalfHeight);
}

}  // namespace orvane::testing
