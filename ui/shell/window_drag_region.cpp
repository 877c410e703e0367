#include "ui/shell/window_drag_region.h"

#include <QLineF>
#include <QMouseEvent>

namespace orvane {

namespace {

qreal distance(QPointF a, QPointF b) {
  return QLineF(a, b).length();
}

void run(const std::function<void()>& action) {
  if (action)
    action();
}

}  // namespace

void DragGestureTracker::press(Qt::MouseButtons buttons, QPointF position, quint64 timestampMs) {
  if (buttons == Qt::RightButton) {
    secondary_ = position;
    return;
  }
  if (buttons != Qt::LeftButton)
    return;
  primary_ = position;
  dragging_ = false;
  if (lastPrimaryPress_ && timestampMs >= lastPrimaryPress_->timestampMs &&
      timestampMs - lastPrimaryPress_->timestampMs <= kDoubleTapMs &&
      distance(position, lastPrimaryPress_->position) <= kDoubleTapSlop) {
    // A third quick press starts over instead of making a second double tap.
    lastPrimaryPress_.reset();
    run(actions_.onDoubleTap);
    return;
  }
  lastPrimaryPress_ = Press{position, timestampMs};
}

void DragGestureTracker::move(Qt::MouseButtons buttons, QPointF position) {
  if (secondary_ && distance(position, *secondary_) > kDragSlop)
    secondary_.reset();
  if (primary_ && buttons == Qt::LeftButton && !dragging_ &&
      distance(position, *primary_) >= kDragSlop) {
    dragging_ = true;
    // The release that ends this drag must not count as half a double click.
    lastPrimaryPress_.reset();
    run(actions_.onDragStart);
  }
}

void DragGestureTracker::release(Qt::MouseButton button) {
  if (button == Qt::LeftButton) {
    primary_.reset();
    dragging_ = false;
  } else if (button == Qt::RightButton && secondary_) {
    secondary_.reset();
    run(actions_.onSecondaryTap);
  }
}

void DragGestureTracker::cancel() {
  primary_.reset();
  dragging_ = false;
  lastPrimaryPress_.reset();
  secondary_.reset();
}

WindowDragRegion::WindowDragRegion(WindowDragActions actions, QWidget* parent)
    : QWidget(parent), tracker_(std::move(actions)) {
  setObjectName(QStringLiteral("window-drag-region"));
}

void WindowDragRegion::mousePressEvent(QMouseEvent* event) {
  tracker_.press(event->buttons(), event->position(), event->timestamp());
  event->accept();
}

void WindowDragRegion::mouseMoveEvent(QMouseEvent* event) {
  tracker_.move(event->buttons(), event->position());
  event->accept();
}

void WindowDragRegion::mouseReleaseEvent(QMouseEvent* event) {
  tracker_.release(event->button());
  event->accept();
}

void WindowDragRegion::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt reports the second press of a double click as its own event: it is a press here, timed
  // by the tracker's own rule.
  tracker_.press(event->buttons(), event->position(), event->timestamp());
  event->accept();
}

void WindowDragRegion::hideEvent(QHideEvent* event) {
  tracker_.cancel();
  QWidget::hideEvent(event);
}

}  // namespace orvane
