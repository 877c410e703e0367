#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QVariantAnimation>

class QWidget;

namespace orvane {

// A number that eases towards its target and repaints its widget on every step. Views keep
// their animated amounts (hover, selection, opacity) in these and derive colours from the
// theme when painting, so a theme change applies at once.
class AnimatedValue : public QObject {
  Q_OBJECT

 public:
  AnimatedValue(QWidget* owner, qreal initial, int durationMs, const QEasingCurve& curve);

  qreal value() const { return value_; }
  qreal target() const { return target_; }
  bool isRunning() const { return animation_.state() == QAbstractAnimation::Running; }
  // Eases from the current value to `target`; a hidden widget jumps there at once.
  void animateTo(qreal target);
  void jumpTo(qreal value);

 signals:
  void valueChanged(qreal value);

 private:
  void set(qreal value);

  QWidget* owner_;
  QVariantAnimation animation_;
  qreal value_;
  qreal target_;
};

// Linear interpolation between two colours, channel by channel (alpha included).
QColor lerpColor(const QColor& from, const QColor& to, qreal t);

}  // namespace orvane
