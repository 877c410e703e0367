/*
 * Lays a page in a fixed-size box over a scrim and reports taps on the scrim through a callback.
 * arrange() runs at construction and on each resize, and moves the same box between two parents:
 * the layer itself when there is room, a scroll area when there is not. The box accepts its own
 * mouse events, so those that arrive at the layer began outside it.
 */
#include "ui/features/onboarding/login_sheet_layer.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>

#include "ui/kit/theme/theme.h"

namespace orvane {

namespace {

// The floating box: the page clipped to continuous corners, over the floating surface.
class FloatingBox : public ThemedWidget {
 public:
  FloatingBox(const Theme& theme, QWidget* page) : ThemedWidget(theme), page_(page) {
    setObjectName(QStringLiteral("onboarding-login-box"));
    setFixedSize(LoginSheetLayer::kBoxWidth, LoginSheetLayer::kBoxHeight);
    page_->setParent(this);
    page_->setGeometry(rect());
    // The mask is computed once, which is enough because the box has a fixed size and the page
    // fills it.
    page_->setMask(QRegion(
        continuousRectPath(QRectF(rect()), LoginSheetLayer::kRadius).toFillPolygon().toPolygon()));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    BoxStyle style = floatingSurface(colors());
    style.radius = LoginSheetLayer::kRadius;
    style.continuous = true;
    style.shadows.clear();
    theme().paintBox(painter, QRectF(rect()), style);
  }
  // Presses inside the box never reach the scrim.
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }

 private:
  QWidget* page_;
};

}  // namespace

LoginSheetLayer::LoginSheetLayer(const Theme& theme, QWidget* page,
                                 std::function<void()> onScrimTap, QWidget* parent)
    : ThemedWidget(theme, parent),
      onScrimTap_(std::move(onScrimTap)),
      box_(new FloatingBox(theme, page)),
      page_(page) {
  setObjectName(QStringLiteral("onboarding-login-layer"));
  box_->setParent(this);
  arrange();
}

void LoginSheetLayer::arrange() {
  const bool fits = width() >= kBoxWidth && height() >= kBoxHeight;
  if (fits) {
    if (scroll_) {
      // A scroll area deletes the widget it holds, so the box must be taken out before the area
      // goes.
      box_->setParent(this);
      scroll_->deleteLater();
      scroll_ = nullptr;
    }
    // In an 800 x 600 layer the box lands at (40, 30). The show() is needed because a change of
    // parent hides a widget.
    box_->move((width() - kBoxWidth) / 2, (height() - kBoxHeight) / 2);
    box_->show();
    return;
  }
  if (!scroll_) {
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("onboarding-login-scroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(false);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setAutoFillBackground(false);
    scroll_->setWidget(box_);
    scroll_->show();
  }
  const int w = std::min(width(), kBoxWidth);
  const int h = std::min(height(), kBoxHeight);
  // The scroll area never exceeds the box: a 600 x 700 layer gives it 600 x 540 at (0, 80).
  scroll_->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
}

void LoginSheetLayer::resizeEvent(QResizeEvent* event) {
  ThemedWidget::resizeEvent(event);
  arrange();
}

void LoginSheetLayer::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), withAlphaF(colors().ink, kScrimOpacity));
}

void LoginSheetLayer::mousePressEvent(QMouseEvent* event) {
  pressedOnScrim_ = event->button() == Qt::LeftButton;
  event->accept();
}

void LoginSheetLayer::mouseReleaseEvent(QMouseEvent* event) {
  const bool tap = pressedOnScrim_ && event->button() == Qt::LeftButton &&
                   rect().contains(event->position().toPoint());
  // The flag is cleared before the callback, which comes last because it may lead the owner to
  // take this layer down.
  pressedOnScrim_ = false;
  event->accept();
  if (tap && onScrimTap_)
    onScrimTap_();
}

}  // namespace orvane
