/*
 * Paints one symbol in a fixed square and fades its colour, and the border of a destructive
 * button, with the hover state. A state change only sets a new target for hover_; painting then
 * derives both colours from its current value between 0 and 1.
 */
#include "ui/kit/widgets/orvane_icon_button.h"

#include <QPainter>

#include "ui/kit/theme/box_painting.h"
#include "ui/kit/theme/motion.h"

namespace orvane {
namespace {

constexpr qreal kIconSize = 15;
constexpr qreal kRadius = 8;

}  // namespace

OrvaneIconButton::OrvaneIconButton(const Theme& theme, const QString& icon,
                                   std::function<void()> onPressed, const QString& label,
                                   bool destructive, QWidget* parent)
    : HoverPressable(theme, parent),
      icon_(icon),
      destructive_(destructive),
      hover_(new AnimatedValue(this, 0, kStandardMotionMs, standardMotionCurve())) {
  setSemanticLabel(label);
  setFixedSize(kSide, kSide);
  setOnTap(std::move(onPressed));
}

void OrvaneIconButton::setIcon(const QString& icon) {
  icon_ = icon;
  update();
}

void OrvaneIconButton::setDestructive(bool destructive) {
  destructive_ = destructive;
  update();
}

QColor OrvaneIconButton::iconColor() const {
  const OrvaneColors& c = colors();
  // At rest the value is 0 and gives `inkMuted`; halfway through the fade, 0.5 gives the even mix
  // with the hovered colour.
  return lerpColor(c.inkMuted, destructive_ ? c.danger : c.ink, hover_->value());
}

QColor OrvaneIconButton::borderColor() const {
  const OrvaneColors& c = colors();
  if (!destructive_)
    return Qt::transparent;
  // Starts from `line` at zero alpha rather than from plain transparent, which is black
  // underneath, so the fade doesn't darken the border on its way.
  return lerpColor(withAlphaF(c.line, 0), c.line, hover_->value());
}

void OrvaneIconButton::onStateChanged(State state) {
  hover_->animateTo(state.hovered ? 1 : 0);
  HoverPressable::onStateChanged(state);
}

void OrvaneIconButton::paintContent(QPainter& painter, State) {
  if (!hasTapHandler())
    painter.setOpacity(0.4);
  const QRectF box(rect());
  paintBox(painter, box, BoxStyle{Qt::transparent, kRadius, false, borderColor(), 1, {}});
  theme().symbols().paint(painter, box, icon_, kIconSize, iconColor(), SymbolWeight::regular);
}

}  // namespace orvane
