/*
 * Draws a ring with a turning quarter arc and drives it with an endless animation whose value is
 * the phase. Showing, hiding and a change of motion policy all go through follow(), which acts
 * only when the wanted state differs from the running one, so repeated events do not disturb the
 * turn.
 */
#include "ui/kit/widgets/meeting_progress_spinner.h"

#include <QPainter>
#include <QVariantAnimation>
#include <numbers>

#include "ui/kit/theme/motion_policy.h"

namespace orvane {

void paintMeetingSpinner(QPainter& painter, const QRectF& square, qreal phase,
                         const OrvaneColors& colors, qreal stroke) {
  // A pen is centred on its path, so without the inset half the stroke would fall outside the
  // square.
  const qreal inset = stroke / 2;
  const QRectF ring = square.adjusted(inset, inset, -inset, -inset);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(colors.track, stroke));
  painter.drawEllipse(ring);
  // Qt counts angles anticlockwise in sixteenths of a degree; the arc runs clockwise.
  const qreal start = 2 * std::numbers::pi * phase - 3 * std::numbers::pi / 4;
  // Phase 0 gives 135 degrees, the upper left, and phase 0.25 gives 45, the upper right.
  const qreal startDegrees = -start * 180 / std::numbers::pi;
  painter.setPen(QPen(colors.accent, stroke, Qt::SolidLine, Qt::FlatCap));
  painter.drawArc(ring, qRound(startDegrees * 16), -90 * 16);
  painter.restore();
}

MeetingProgressSpinner::MeetingProgressSpinner(const Theme& theme, const MotionPolicy& motion,
                                               int size, QWidget* parent)
    : ThemedWidget(theme, parent),
      motion_(&motion),
      size_(size),
      turn_(new QVariantAnimation(this)) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  turn_->setStartValue(0.0);
  turn_->setEndValue(1.0);
  turn_->setDuration(kPeriodMs);
  // Loops until paused. Phases 0 and 1 are the same angle, so the wrap does not show.
  turn_->setLoopCount(-1);
  connect(turn_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    phase_ = value.toReal();
    update();
  });
  connect(&motion, &MotionPolicy::changed, this, [this] { follow(isVisible()); });
}

bool MeetingProgressSpinner::isSpinning() const {
  return turn_->state() == QAbstractAnimation::Running;
}

void MeetingProgressSpinner::follow(bool shown) {
  const bool wanted = shown && motion_ && motion_->animationsAllowed();
  if (wanted == isSpinning())
    return;
  if (!wanted) {
    // Paused, the arc stays where it was.
    turn_->pause();
    return;
  }
  // resume() works only on a paused animation, so the first show, from the stopped state, needs
  // start().
  if (turn_->state() == QAbstractAnimation::Paused)
    turn_->resume();
  else
    turn_->start();
}

void MeetingProgressSpinner::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const qreal side = std::min(width(), height());
  paintMeetingSpinner(painter, QRectF(0, 0, side, side), phase_, colors(), kStrokeWidth);
}

void MeetingProgressSpinner::showEvent(QShowEvent* event) {
  ThemedWidget::showEvent(event);
  follow(true);
}

void MeetingProgressSpinner::hideEvent(QHideEvent* event) {
  ThemedWidget::hideEvent(event);
  follow(false);
}

}  // namespace orvane
