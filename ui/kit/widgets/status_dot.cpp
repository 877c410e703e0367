/*
 * Paints a filled circle whose colour is looked up in the palette at paint time. The setters store
 * a value and ask for a repaint; the size is fixed at construction.
 */
#include "ui/kit/widgets/status_dot.h"

#include <QPainter>
#include <cmath>

namespace orvane {

StatusDot::StatusDot(const Theme& theme, StatusKind kind, qreal size, ColorRole color,
                     QWidget* parent)
    : ThemedWidget(theme, parent), kind_(kind), size_(size), color_(std::move(color)) {
  setFixedSize(sizeHint());
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void StatusDot::setKind(StatusKind kind) {
  kind_ = kind;
  update();
}

void StatusDot::setColor(ColorRole color) {
  color_ = std::move(color);
  update();
}

QColor StatusDot::dotColor() const {
  const OrvaneColors& c = colors();
  // A given colour role wins over the kind. Setting an empty role brings the kind's colour back.
  if (color_)
    return color_(c);
  switch (kind_) {
    case StatusKind::ok:
      return c.success;
    case StatusKind::warning:
      return c.warning;
    case StatusKind::neutral:
      break;
  }
  return c.inkMuted;
}

QSize StatusDot::sizeHint() const {
  // A fractional size is rounded up so that the circle fits: 7.5 gives a widget of 8 by 8.
  const int side = int(std::ceil(size_));
  return QSize(side, side);
}

void StatusDot::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(dotColor());
  painter.drawEllipse(QRectF(0, 0, size_, size_));
}

}  // namespace orvane
