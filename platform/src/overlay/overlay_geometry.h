#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>
#include <vector>

namespace orvane::platform::overlay_geometry {

// Rectangles and points here are in screen coordinates with the origin at the bottom left of
// the primary screen and y growing upwards; a rectangle's (x, y) is its bottom-left corner.

// The default distance of the panel above the bottom of the visible frame.
inline constexpr double kBottomInset = 72;
// The transparent margin around the capsule when no tokens say otherwise.
inline constexpr double kChromeInset = 12;

// Centred, kBottomInset above the bottom of the frame, clamped into it.
QPointF defaultOrigin(QSizeF size, const QRectF& visibleFrame);
// Keeps a panel of `size` inside the frame; a panel larger than the frame is aligned to its left
// (bottom) edge.
QPointF clamp(QPointF origin, QSizeF size, const QRectF& visibleFrame);
// The candidate that overlaps `rect` most (the earlier on a tie), else the fallback. Touching
// along an edge is no overlap.
std::optional<QRectF> bestVisibleFrame(const QRectF& rect, const std::vector<QRectF>& candidates,
                                       const std::optional<QRectF>& fallback);
// A move is the user's when it happens outside the program's own moves and does not repeat the
// origin the program set last.
bool shouldReportMove(QPointF origin, bool isProgrammatic,
                      const std::optional<QPointF>& lastProgrammaticOrigin);

}  // namespace orvane::platform::overlay_geometry
