/*
 * Takes a snapshot of the screens and flips rectangles between Qt's downward y axis and the
 * overlay's upward one. Both conversions rest on primaryBottom, so current() sets it before it
 * converts the first frame.
 */
#include "platform/src/overlay/overlay_screen_space.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include "platform/src/overlay/overlay_geometry.h"

namespace orvane::platform {

OverlayScreenSpace OverlayScreenSpace::current() {
  OverlayScreenSpace space;
  const QList<QScreen*> screens = QGuiApplication::screens();
  // Without screens the space has no visible frames and no default frame, and callers must cope
  // with both.
  if (screens.isEmpty())
    return space;
  const QScreen* primary = QGuiApplication::primaryScreen();
  const QRectF primaryFrame =
      QRectF(primary != nullptr ? primary->geometry() : screens.front()->geometry());
  space.primaryBottom = primaryFrame.y() + primaryFrame.height();
  for (const QScreen* screen : screens)
    space.visibleFrames.push_back(space.fromQt(QRectF(screen->availableGeometry())));
  const QWindow* focused = QGuiApplication::focusWindow();
  const QScreen* chosen = focused != nullptr ? focused->screen() : nullptr;
  if (chosen == nullptr)
    chosen = primary != nullptr ? primary : screens.front();
  space.defaultFrame = space.fromQt(QRectF(chosen->availableGeometry()));
  return space;
}

void OverlayScreenSpace::preferScreenOf(const QRectF& window) {
  if (const std::optional<QRectF> frame =
          overlay_geometry::bestVisibleFrame(fromQt(window), visibleFrames, std::nullopt))
    defaultFrame = frame;
}

// The flip is its own inverse. With primaryBottom 1080, a Qt rectangle at y 100 with height 200
// gets overlay y 1080 − 300 = 780, and toQt() gives 1080 − 980 = 100 again.
QRectF OverlayScreenSpace::fromQt(const QRectF& qt) const {
  return {qt.x(), primaryBottom - (qt.y() + qt.height()), qt.width(), qt.height()};
}

QRectF OverlayScreenSpace::toQt(const QRectF& overlay) const {
  return {overlay.x(), primaryBottom - (overlay.y() + overlay.height()), overlay.width(),
          overlay.height()};
}

}  // namespace orvane::platform
