/*
 * Holds a number that a QVariantAnimation moves towards its target. Animation steps and direct
 * jumps all pass through set(), which stores the value, schedules a repaint of the owner and emits
 * valueChanged(), or does nothing when the value is unchanged.
 */
#include "ui/kit/widgets/animated_value.h"

#include <QColor>
#include <QWidget>

namespace orvane {

AnimatedValue::AnimatedValue(QWidget* owner, qreal initial, int durationMs,
                             const QEasingCurve& curve)
    : QObject(owner), owner_(owner), animation_(this), value_(initial), target_(initial) {
  animation_.setDuration(durationMs);
  animation_.setEasingCurve(curve);
  connect(&animation_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& value) { set(value.toReal()); });
}

void AnimatedValue::animateTo(qreal target) {
  // Asking again for the target already reached or under way must not restart the easing, which
  // would run its full duration anew.
  if (target == target_ && (isRunning() || value_ == target))
    return;
  target_ = target;
  animation_.stop();
  if (!owner_->isVisible()) {
    set(target);
    return;
  }
  animation_.setStartValue(value_);
  animation_.setEndValue(target);
  animation_.start();
}

void AnimatedValue::jumpTo(qreal value) {
  // Stopped first, so that no later step overwrites the value set here.
  animation_.stop();
  target_ = value;
  set(value);
}

void AnimatedValue::set(qreal value) {
  if (value == value_)
    return;
  value_ = value;
  owner_->update();
  emit valueChanged(value_);
}

QColor lerpColor(const QColor& from, const QColor& to, qreal t) {
  if (t <= 0)
    return from;
  if (t >= 1)
    return to;
  const QColor a = from.toRgb();
  const QColor b = to.toRgb();
  // At t = 0.25 a channel going from 0.2 to 0.6 becomes 0.3.
  return QColor::fromRgbF(
      a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
      a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

}  // namespace orvane
