/*
 * Paints an on/off track and its thumb from a single position between 0 and 1. setValue() changes
 * value() at once while position() follows by animation, so the two can disagree during the move.
 * The widget and controls that draw the pill themselves share paintPill().
 */
#include "ui/kit/widgets/redesign_toggle_pill.h"

#include <QPainter>

#include "ui/kit/theme/motion.h"

namespace orvane {
namespace {

constexpr qreal kPadding = 3;
constexpr qreal kThumb = 16;

}  // namespace

RedesignTogglePill::RedesignTogglePill(const Theme& theme, bool value, QWidget* parent)
    : ThemedWidget(theme, parent),
      value_(value),
      position_(new AnimatedValue(this, value ? 1 : 0, kStandardMotionMs, standardMotionCurve())) {
  setFixedSize(40, 22);
  // Mouse events pass through to the widget beneath, so the pill does not swallow a click meant
  // for the control around it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RedesignTogglePill::setValue(bool value) {
  value_ = value;
  position_->animateTo(value ? 1 : 0);
}

void RedesignTogglePill::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintPill(painter, theme(), QPointF(0, 0), position_->value());
}

void RedesignTogglePill::paintPill(QPainter& painter, const Theme& theme, QPointF origin,
                                   qreal position) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const OrvaneColors& c = theme.colors();
  const qreal t = position;
  const QRectF track(origin, QSizeF(40, 22));
  theme.paintBox(painter, track, BoxStyle{lerpColor(c.track, c.accent, t), 11, false, {}, 0, {}});
  // The thumb travels 40 - 6 - 16 = 18 pixels: from the origin it starts at 3 when off, 12 halfway
  // and 21 when on, leaving 3 at the right.
  const qreal x = track.left() + kPadding + t * (track.width() - 2 * kPadding - kThumb);
  theme.paintBox(painter, QRectF(x, track.top() + kPadding, kThumb, kThumb),
                 BoxStyle{c.panel, kThumb / 2, false, {}, 0, {c.thumbShadow()}});
  painter.restore();
}

}  // namespace orvane
