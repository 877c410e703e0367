/*
 * Paints and drives a push button whose fill, border, label colour and shadow are blended from one
 * animated hover value between 0 and 1. A state change sets the target of that value, and painting
 * reads its current value. sizeHint() and paintContent() share the same insets, margin and text
 * style, so these must change together. Setting an action and changing the enabled state both end
 * in updateFocusPolicy(), which keeps keyboard focus in step.
 */
#include "ui/features/onboarding/guide_button.h"

#include <QKeyEvent>
#include <QPainter>
#include <cmath>

#include "ui/kit/theme/motion.h"
#include "ui/kit/theme/theme.h"
#include "ui/kit/widgets/text_block.h"

namespace orvane {
namespace {

// Space between the box edge and the label on each side. Measuring and painting both take it from
// here; a smaller value in sizeHint() alone would cut the label short.
int insetFor(GuideButtonKind kind, bool large) {
  if (kind == GuideButtonKind::ghost)
    return large ? 16 : 12;
  return large ? 26 : 18;
}

}  // namespace

GuideButton::GuideButton(const Theme& theme, const QString& label, std::function<void()> action,
                         GuideButtonKind kind, bool large, QWidget* parent)
    : HoverPressable(theme, parent),
      label_(label),
      kind_(kind),
      large_(large),
      hover_(new AnimatedValue(this, 0, kStandardMotionMs, standardMotionCurve())) {
  setSemanticLabel(label);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setOnTap(std::move(action));
  // Reads isEnabled(), so it has to run after the tap handler is set.
  updateFocusPolicy();
}

void GuideButton::setLabel(const QString& label) {
  label_ = label;
  setSemanticLabel(label);
  // The width comes from the label and the size policy is fixed, so the layout must ask for the
  // new size; update() repaints even when the size stays the same.
  updateGeometry();
  update();
}

void GuideButton::setAction(std::function<void()> action) {
  setOnTap(std::move(action));
  updateFocusPolicy();
}

void GuideButton::updateFocusPolicy() {
  setFocusPolicy(isEnabled() ? Qt::StrongFocus : Qt::NoFocus);
  // A new focus policy does not take away focus the widget already holds, so it is dropped here.
  if (!isEnabled() && hasFocus())
    clearFocus();
}

void GuideButton::changeEvent(QEvent* event) {
  HoverPressable::changeEvent(event);
  // Qt also sends this event when a parent is enabled or disabled, so the policy follows even when
  // setAction() was not called.
  if (event->type() == QEvent::EnabledChange)
    updateFocusPolicy();
}

void GuideButton::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Holding the key down runs the action once: repeats go on to the base class, as do keys
      // pressed while disabled.
      if (isEnabled() && !event->isAutoRepeat()) {
        event->accept();
        activate();
        return;
      }
      break;
    default:
      break;
  }
  HoverPressable::keyPressEvent(event);
}

void GuideButton::onStateChanged(State state) {
  hover_->animateTo(state.hovered ? 1 : 0);
  HoverPressable::onStateChanged(state);
}

QRectF GuideButton::box() const {
  return QRectF(rect()).adjusted(kShadowMargin, kShadowMargin, -kShadowMargin, -kShadowMargin);
}

QColor GuideButton::fillColor() const {
  const GuideStyle style = GuideStyle::of(theme());
  const qreal t = hover_->value();
  switch (kind_) {
    case GuideButtonKind::primary:
      return lerpColor(style.foreground(), withAlphaF(style.foreground(), 0.88), t);
    case GuideButtonKind::secondary:
    case GuideButtonKind::ghost:
      // At rest t is 0 and the fill has no opacity, so only the label, and the border of a
      // secondary button, can be seen.
      return withAlphaF(style.raisedSurface(), t);
  }
  return Qt::transparent;
}

QColor GuideButton::labelColor() const {
  const GuideStyle style = GuideStyle::of(theme());
  switch (kind_) {
    case GuideButtonKind::primary:
      return style.inverseText();
    case GuideButtonKind::secondary:
      return style.foreground();
    case GuideButtonKind::ghost:
      return lerpColor(style.tertiaryText(), style.foreground(), hover_->value());
  }
  return style.foreground();
}

QSize GuideButton::sizeHint() const {
  const TextSpec spec = guideTextSpec(GuideTextRole::bodyStrong);
  const qreal label = textAdvance(theme().font(spec), label_);
  // A large primary button with a label 60.2 wide gets 61 + 52 = 113 by 46 for the box, and 129 by
  // 62 with the margin.
  const int width = int(std::ceil(label)) + 2 * insetFor(kind_, large_);
  const int height = large_ ? 46 : 34;
  return QSize(width + 2 * kShadowMargin, height + 2 * kShadowMargin);
}

void GuideButton::paintContent(QPainter& painter, State) {
  const GuideStyle style = GuideStyle::of(theme());
  const qreal t = hover_->value();
  const QRectF box = this->box();
  // Set before any drawing, so that the box, focus ring and label fade together.
  painter.setOpacity(opacity());
  // Half the height gives fully round ends: 17 for the 34 high box, 23 for the large one.
  const qreal radius = kind_ == GuideButtonKind::ghost ? 8 : box.height() / 2;
  BoxStyle surface{fillColor(), radius, false, Qt::transparent, 0, {}};
  switch (kind_) {
    case GuideButtonKind::primary:
      surface.border = withAlphaF(style.foreground(), 0.12);
      surface.borderWidth = 1;
      // As t goes from 0 to 1 the shadow's offset grows from 4 to 5 and its alpha from 26 to 46 of
      // 255.
      if (hasTapHandler())
        surface.shadows = {BoxShadow{QPointF(0, 4 + t), 8 + 4 * t, 0,
                                     QColor(0, 0, 0, int(std::lround(255 * (0.10 + 0.08 * t))))}};
      break;
    case GuideButtonKind::secondary:
      surface.border = lerpColor(style.controlBorder(), style.tertiaryText(), t);
      surface.borderWidth = 1;
      break;
    case GuideButtonKind::ghost:
      break;
  }
  theme().paintBox(painter, box, surface);
  if (hasFocus()) {
    painter.setPen(QPen(colors().accentRing, 2));
    painter.setBrush(Qt::NoBrush);
    // The ring lies 2 outside the box, with its radius grown by the same 2 to stay parallel to the
    // corners. Its pen reaches 3 outside, well within the margin of 8.
    painter.drawRoundedRect(box.adjusted(-2, -2, 2, 2), radius + 2, radius + 2);
  }
  const TextSpec spec = guideTextSpec(GuideTextRole::bodyStrong);
  const qreal inset = insetFor(kind_, large_);
  drawElidedLine(painter, box.adjusted(inset, 0, -inset, 0), label_, theme().font(spec),
                 labelColor(), Qt::AlignHCenter);
}

}  // namespace orvane
