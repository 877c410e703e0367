#include "ui/kit/widgets/orvane_primary_button.h"

#include <QPainter>
#include <cmath>

#include "ui/kit/theme/motion.h"
#include "ui/kit/widgets/label_row.h"

namespace orvane {
namespace {

LabelRow labelRow(const QString& label, const OrvaneColors& colors) {
  return LabelRow{label, textSpec(OrvaneTextRole::buttonPrimary), colors.canvas, {}, {}, {}};
}

}  // namespace

OrvanePrimaryButton::OrvanePrimaryButton(const Theme& theme, const QString& label,
                                         std::function<void()> onPressed, bool large,
                                         QWidget* parent)
    : HoverPressable(theme, parent),
      label_(label),
      large_(large),
      opacity_(new AnimatedValue(this, 1.0, kStandardMotionMs, standardMotionCurve())) {
  setSemanticLabel(label);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setOnTap(std::move(onPressed));
  opacity_->jumpTo(targetOpacity(state()));
}

void OrvanePrimaryButton::setLabel(const QString& label) {
  if (label == label_)
    return;
  label_ = label;
  setSemanticLabel(label);
  updateGeometry();
  update();
}

void OrvanePrimaryButton::setLarge(bool large) {
  large_ = large;
  updateGeometry();
  update();
}

void OrvanePrimaryButton::setFill(ColorRole fill) {
  fill_ = std::move(fill);
  update();
}

QSize OrvanePrimaryButton::sizeHint() const {
  const QSizeF label = labelRow(label_, colors()).sizeHint(theme());
  const qreal padding = large_ ? 22 : 16;
  return QSize(int(std::ceil(label.width() + 2 * padding)), large_ ? 46 : 34);
}

QSize OrvanePrimaryButton::minimumSizeHint() const {
  return QSize(large_ ? 44 : 32, large_ ? 46 : 34);
}

qreal OrvanePrimaryButton::targetOpacity(State state) const {
  if (!hasTapHandler())
    return 0.35;
  return state.hovered ? 0.9 : 1.0;
}

void OrvanePrimaryButton::onStateChanged(State state) {
  opacity_->animateTo(targetOpacity(state));
  HoverPressable::onStateChanged(state);
}

void OrvanePrimaryButton::paintContent(QPainter& painter, State) {
  const OrvaneColors& c = colors();
  painter.setOpacity(opacity_->value());
  const QRectF box(rect());
  painter.setPen(Qt::NoPen);
  painter.setBrush(resolve(fill_, c, c.ink));
  painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
  const qreal padding = large_ ? 22 : 16;
  labelRow(label_, c).paint(painter, box.adjusted(padding, 0, -padding, 0), theme());
}

}  // namespace orvane
