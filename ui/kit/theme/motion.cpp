/*
 * Builds easing curves from two control points, with the end point fixed at (1, 1), where time and
 * progress are complete.
 */
#include "ui/kit/theme/motion.h"

#include <QPointF>

namespace orvane {

QEasingCurve cubicCurve(qreal x1, qreal y1, qreal x2, qreal y2) {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
  return curve;
}

QEasingCurve standardMotionCurve() {
  return cubicCurve(0.2, 0.8, 0.2, 1.0);
}

}  // namespace orvane
