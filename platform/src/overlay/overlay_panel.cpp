/*
 * A frameless window on top of others that holds the capsule and lets the user drag it. frame_
 * holds the position and size with y upwards, and applyGeometry() carries each change of it to the
 * Qt window. New origins pass through report(), which drops repeats; resizes are recorded there as
 * already known. When the panel is shaped, a mask cut from the content's own painting replaces the
 * plain rectangle.
 */
#include "platform/src/overlay/overlay_panel.h"

#include <QBitmap>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "platform/src/overlay/overlay_capsule_view.h"

namespace orvane::platform {

namespace {

QRect pixelRect(const QRectF& rect) {
  // Sizes round up so that a fractional panel is not cut short: a width of 100.2 becomes 101
  // pixels.
  return {static_cast<int>(std::lround(rect.x())), static_cast<int>(std::lround(rect.y())),
          static_cast<int>(std::ceil(rect.width())), static_cast<int>(std::ceil(rect.height()))};
}

}  // namespace

OverlayPanel::OverlayPanel(QSizeF size, std::function<OverlayScreenSpace()> screens)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus),
      screens_(std::move(screens)),
      frame_(QPointF(0, 0), size) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_X11DoNotAcceptFocus);
  setFocusPolicy(Qt::NoFocus);
  setWindowTitle(QStringLiteral("Orvane overlay"));
  applyGeometry();
}

void OverlayPanel::setFrameOrigin(QPointF origin) {
  frame_.moveTo(origin);
  applyGeometry();
  report(origin);
}

void OverlayPanel::setFrameAdjustingSize(const QRectF& frame) {
  isAdjustingSize_ = true;
  frame_ = frame;
  applyGeometry();
  isAdjustingSize_ = false;
  // Recording the new origin without calling back keeps a resize silent, and a later report of
  // this same origin is dropped.
  lastReportedOrigin_ = frame_.topLeft();
}

void OverlayPanel::setContent(QWidget* content) {
  if (content_ == content)
    return;
  if (content_) {
    disconnect(content_, nullptr, this, nullptr);
    content_->hide();
    // Without a parent the old widget is no longer deleted along with the panel.
    content_->setParent(nullptr);
  }
  content_ = content;
  if (content_) {
    content_->setParent(this);
    content_->setGeometry(rect());
    content_->show();
    if (auto* capsule = qobject_cast<OverlayCapsuleView*>(content_.data()))
      connect(capsule, &OverlayCapsuleView::outlineChanged, this,
              &OverlayPanel::contentOutlineChanged);
  }
  refreshShape();
}

void OverlayPanel::setShaped(bool shaped) {
  if (shaped_ == shaped)
    return;
  shaped_ = shaped;
  refreshShape();
}

void OverlayPanel::contentOutlineChanged() {
  if (shaped_)
    refreshShape();
}

void OverlayPanel::refreshShape() {
  if (!shaped_ || !content_) {
    clearMask();
    return;
  }
  QImage image(size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  // Only DrawChildren is passed, so no window background is painted and untouched pixels stay
  // transparent for the mask.
  content_->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  // Half-covered edge pixels belong to the shape; the rest of the margin is cut away.
  setMask(QBitmap::fromImage(image.createAlphaMask(Qt::ThresholdAlphaDither)));
}

void OverlayPanel::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  // Keeps both starting points, so each move is measured from the press and rounding does not
  // build up.
  drag_ = Drag{event->globalPosition(), frame_.topLeft()};
  event->accept();
}

void OverlayPanel::mouseMoveEvent(QMouseEvent* event) {
  if (!drag_ || !(event->buttons() & Qt::LeftButton)) {
    QWidget::mouseMoveEvent(event);
    return;
  }
  // Moving the pointer 30 right and 20 down takes an origin of (100, 200) to (130, 180).
  const QPointF delta = event->globalPosition() - drag_->pressGlobal;
  // Qt's y grows downwards, the panel's origin upwards.
  frame_.moveTo(drag_->startOrigin + QPointF(delta.x(), -delta.y()));
  applyGeometry();
  // Told once, where the drag ends: a report is stored, and a drag moves many times a second.
  event->accept();
}

void OverlayPanel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && drag_) {
    endDrag();
    event->accept();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

void OverlayPanel::hideEvent(QHideEvent* event) {
  // Hidden under the pointer (the application hid the overlay mid-drag): the release never
  // comes here, so the drag ends where the panel stands.
  endDrag();
  QWidget::hideEvent(event);
}

void OverlayPanel::endDrag() {
  // Every hide comes through here too, so without a drag nothing is reported.
  if (!drag_)
    return;
  // Cleared before reporting, so a callback that hides the panel finds no drag left to end.
  drag_.reset();
  panelDidMove();
}

void OverlayPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (content_)
    content_->setGeometry(rect());
}

void OverlayPanel::applyGeometry() {
  // The screens are asked for anew each time, so the conversion uses the layout current at this
  // call.
  setGeometry(pixelRect(screens_().toQt(frame_)));
}

void OverlayPanel::report(QPointF origin) {
  // Exact: a resize may leave the origin a fraction away.
  if (lastReportedOrigin_ && lastReportedOrigin_->x() == origin.x() &&
      lastReportedOrigin_->y() == origin.y())
    return;
  // Stored before the callback runs, so a callback that sets the same origin again does not cause
  // another report.
  lastReportedOrigin_ = origin;
  if (onOriginChanged)
    onOriginChanged(origin);
}

void OverlayPanel::panelDidMove() {
  if (!isAdjustingSize_)
    report(frame_.topLeft());
}

}  // namespace orvane::platform
