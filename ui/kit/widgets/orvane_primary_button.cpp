/*
 * Paints a filled pill whose whole look, fill and label together, fades between opacity levels.
 * targetOpacity() picks the level from the tap handler and the hover state, onStateChanged()
 * animates towards it, and painting uses the value reached so far.
 */
#include "ui/kit/widgets/orvane_primary_button.h"

#include <QPainter>
#include <cmath>

#include "ui/kit/theme/motion.h"
#include "ui/kit/widgets/label_row.h"

namespace orvane {
namespace {

// Shared by sizeHint() and paintContent(), so the label is measured in the style it is painted in.
LabelRow labelRow(const QString& label, const OrvaneColors& colors) {
  return LabelRow{label, textSpec(OrvaneTextRole::buttonPrimary), colors.canvas, {}, {}, {}};
}

}  // namespace

OrvanePrimaryButton::OrvanePrimaryButton(const Theme& theme, const QString& label,
                                         std::function<void()> onPressed, bool large,
                                         QWidget* parent)
    : PillButton(theme, label, std::move(onPressed), large, parent),
      opacity_(new AnimatedValue(this, 1.0, kStandardMotionMs, standardMotionCurve())) {
  // Jumps instead of animating, so a button built without a handler starts at 0.35 and doesn't
  // fade down from 1.0.
  opacity_->jumpTo(targetOpacity(state()));
}

void OrvanePrimaryButton::setFill(ColorRole fill) {
  fill_ = std::move(fill);
  update();
}

QSize OrvanePrimaryButton::sizeHint() const {
  const QSizeF text = labelRow(label(), colors()).sizeHint(theme());
  return QSize(int(std::ceil(text.width() + 2 * horizontalPadding())), minimumHeight());
}

QSize OrvanePrimaryButton::minimumSizeHint() const {
  return QSize(minimumWidth(), minimumHeight());
}

qreal OrvanePrimaryButton::targetOpacity(State state) const {
  // Checked before hover, so a button without a handler stays at 0.35 under the pointer.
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
  // Half the height as radius makes the ends full semicircles: 20 for a box 40 high.
  painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
  const qreal padding = horizontalPadding();
  labelRow(label(), c).paint(painter, box.adjusted(padding, 0, -padding, 0), theme());
}

}  // namespace orvane
