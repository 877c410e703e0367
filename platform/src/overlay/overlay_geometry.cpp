/*
 * Works out where a panel of a given size may stand. The functions keep no state:
 * bestVisibleFrame() picks a screen frame, clamp() holds an origin inside one, and
 * shouldReportMove() tells a user's move from the program's own.
 */
#include "platform/src/overlay/overlay_geometry.h"

#include <algorithm>

namespace orvane::platform::overlay_geometry {

QPointF defaultOrigin(QSizeF size, const QRectF& visibleFrame) {
  const QPointF centred(visibleFrame.center().x() - size.width() * 0.5,
                        visibleFrame.y() + kBottomInset);
  return clamp(centred, size, visibleFrame);
}

QPointF clamp(QPointF origin, QSizeF size, const QRectF& visibleFrame) {
  const auto axis = [](double value, double low, double high, double extent) {
    // The outer max keeps the range from inverting: with low 0, high 100 and extent 150, hi is 0
    // rather than -50.
    const double hi = std::max(low, high - extent);
    return std::min(hi, std::max(value, low));
  };
  // QRectF is used with y upwards here: y() is the bottom edge, y() + height() the top.
  return {
      axis(origin.x(), visibleFrame.x(), visibleFrame.x() + visibleFrame.width(), size.width()),
      axis(origin.y(), visibleFrame.y(), visibleFrame.y() + visibleFrame.height(), size.height())};
}

std::optional<QRectF> bestVisibleFrame(const QRectF& rect, const std::vector<QRectF>& candidates,
                                       const std::optional<QRectF>& fallback) {
  std::optional<QRectF> best;
  double bestScore = 0;
  for (const QRectF& candidate : candidates) {
    const QRectF overlap = candidate.intersected(rect);
    // Rectangles that do not overlap intersect to an empty one with score 0, which the strict
    // comparison below never accepts.
    const double score = overlap.width() * overlap.height();
    if (score > bestScore) {
      bestScore = score;
      best = candidate;
    }
  }
  return best ? best : fallback;
}

bool shouldReportMove(QPointF origin, bool isProgrammatic,
                      const std::optional<QPointF>& lastProgrammaticOrigin) {
  if (isProgrammatic)
    return false;
  return !lastProgrammaticOrigin || lastProgrammaticOrigin->x() != origin.x() ||
         lastProgrammaticOrigin->y() != origin.y();
}

}  // namespace orvane::platform::overlay_geometry
