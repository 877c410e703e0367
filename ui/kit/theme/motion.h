#pragma once

#include <QEasingCurve>

namespace orvane {

// The standard motion of controls: 180 ms on the cubic curve (0.2, 0.8, 0.2, 1.0).
inline constexpr int kStandardMotionMs = 180;
QEasingCurve standardMotionCurve();

// A cubic Bézier timing curve through (0, 0), (x1, y1), (x2, y2), (1, 1).
QEasingCurve cubicCurve(qreal x1, qreal y1, qreal x2, qreal y2);

}  // namespace orvane
