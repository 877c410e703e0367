#pragma once

#include <QPointF>
#include <QRectF>
#include <optional>
#include <vector>

namespace orvane::platform {

// The screens in overlay coordinates (origin at the bottom left of the primary screen, y
// upwards), converted from Qt's (origin at the top left, y downwards) only here. Each screen's
// available geometry is its visible frame.
struct OverlayScreenSpace {
  // The bottom edge of the primary screen in Qt coordinates; overlay y = this − Qt bottom.
  double primaryBottom = 0;
  // Visible frames in the order of QGuiApplication::screens().
  std::vector<QRectF> visibleFrames;
  // The screen of the focused window, else the primary screen, else the first.
  std::optional<QRectF> defaultFrame;

  static OverlayScreenSpace current();

  // Makes the screen that `window` (Qt coordinates) overlaps most the default one; nothing
  // changes when it overlaps none.
  void preferScreenOf(const QRectF& window);

  QRectF fromQt(const QRectF& qt) const;
  QRectF toQt(const QRectF& overlay) const;
};

}  // namespace orvane::platform
