#pragma once

#include <QPointF>
#include <QRect>
#include <QSizeF>
#include <functional>
#include <memory>
#include <optional>

#include "platform/src/overlay/overlay_capsule_layout.h"

class QWidget;

namespace orvane::platform {

// The one panel that shows the overlay, as the overlay adapter drives it: sized about an
// anchor, placed on the right screen, and telling every new origin (screen coordinates, y
// upwards) once, after it was stored.
class OverlayHost {
 public:
  using ResizeAnchor = OverlayCapsuleLayout::ResizeAnchor;
  using MovedCallback = std::function<void(QPointF origin)>;
  // Where the panel is on the screen (Qt coordinates), told after it shows, moves or resizes;
  // none once it is hidden.
  using FrameCallback = std::function<void(std::optional<QRect> frame)>;

  virtual ~OverlayHost() = default;

  // Shows the panel without activating anything.
  virtual void present() = 0;
  virtual void hide() = 0;
  // Keeps the horizontal centre and the anchor's edge; clamped into the best screen; neither
  // reported nor stored.
  virtual void setContentSize(QSizeF size, ResizeAnchor anchor) = 0;
  // A point is clamped into the screen it overlaps most; none means the default origin.
  virtual void setOrigin(std::optional<QPointF> origin) = 0;
  // The remembered origin, else the default origin.
  virtual void restoreSavedOrigin() = 0;
  // As restoreSavedOrigin() while the panel is on screen.
  virtual void handleDisplayChange() = 0;
  // The widget the panel shows, filling it; the caller keeps owning it. Null shows nothing.
  virtual void setContentWidget(QWidget* content) = 0;
  // A panel that is not on a screen of its own (a stand-in) tells nothing.
  virtual void setOnFrameChanged(FrameCallback onFrame) { (void)onFrame; }
};

using OverlayHostFactory =
    std::function<std::unique_ptr<OverlayHost>(QSizeF contentSize, OverlayHost::MovedCallback)>;

}  // namespace orvane::platform
