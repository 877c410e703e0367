#pragma once

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <optional>

#include "platform/src/overlay/overlay_screen_space.h"

namespace orvane::platform {

// The overlay's window: frameless, above every window on every workspace, bypassing the window
// manager and never focused. Its frame is kept in overlay coordinates (y upwards) and turned into
// Qt's only when it is applied. A left press on any part of the content that does not take the
// press itself (the controls do) drags the panel; every new origin is told once, a dragged one
// when the drag ends.
class OverlayPanel final : public QWidget {
  Q_OBJECT

 public:
  explicit OverlayPanel(QSizeF size, std::function<OverlayScreenSpace()> screens);

  // Told once per new origin, whether the program or the user moved the panel.
  std::function<void(QPointF origin)> onOriginChanged;

  const QRectF& frame() const { return frame_; }
  // Moves the panel and reports the origin.
  void setFrameOrigin(QPointF origin);
  // Moves and resizes without reporting; the new origin counts as reported.
  void setFrameAdjustingSize(const QRectF& frame);

  void setContent(QWidget* content);
  QWidget* content() const { return content_; }
  // With a shape, the window is cut to what the content paints (no compositor draws the
  // transparent margin); without, the margin stays transparent.
  void setShaped(bool shaped);
  bool isShaped() const { return shaped_; }
  // Recomputes the shape from the content as it paints now.
  void refreshShape();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The content's drawn outline moved by itself (the capsule while it animates).
  void contentOutlineChanged();

  struct Drag {
    QPointF pressGlobal;
    QPointF startOrigin;
  };

  void applyGeometry();
  // The drag is over: its last origin is told.
  void endDrag();
  void report(QPointF origin);
  // The window moved under the pointer.
  void panelDidMove();

  std::function<OverlayScreenSpace()> screens_;
  QRectF frame_;
  std::optional<QPointF> lastReportedOrigin_;
  bool isAdjustingSize_ = false;
  bool shaped_ = false;
  std::optional<Drag> drag_;
  QPointer<QWidget> content_;
};

}  // namespace orvane::platform
