/*
 * Computes window geometry as pure arithmetic on its arguments, with no shared state and no call
 * order. Frame extents become margins; the other functions grow the client area by them or take
 * them off the available area, so the whole frame is placed or fitted. Both position functions
 * return the client's corner, not the frame's.
 */
#include "engine/plugins/window_control/window_placement.h"

#include <algorithm>
#include <limits>

namespace orvane::engine {

std::optional<QMargins> frameMarginsFromExtents(std::span<const long> extents) {
  const auto outOfRange = [](long value) {
    return value < 0 || value > std::numeric_limits<int>::max();
  };
  if (extents.size() != 4 || std::ranges::any_of(extents, outOfRange))
    return std::nullopt;
  const auto side = [&](std::size_t index) { return static_cast<int>(extents[index]); };
  // QMargins takes left, top, right, bottom, so the middle two swap: {1, 2, 30, 4} becomes
  // QMargins(1, 30, 2, 4).
  return QMargins(side(0), side(2), side(1), side(3));
}

QPoint centredClientPosition(QSize clientSize, QMargins frameMargins, QRect available) {
  const QSize frame = clientSize.grownBy(frameMargins);
  const int x = available.left() + (available.width() - frame.width()) / 2;
  const int y = available.top() + (available.height() - frame.height()) / 2;
  return QPoint(std::max(x, available.left()), std::max(y, available.top())) +
         QPoint(frameMargins.left(), frameMargins.top());
}

QPoint keptClientPosition(QRect client, QMargins frameMargins, QRect available) {
  if (!available.isValid())
    return client.topLeft();
  const QRect frame = client.marginsAdded(frameMargins);
  // Back from the right and bottom edges first, then onto the left and top ones: a frame larger
  // than the area keeps its top-left corner on it.
  const int x =
      std::max(available.left(), frame.left() - std::max(0, frame.right() - available.right()));
  const int y =
      std::max(available.top(), frame.top() - std::max(0, frame.bottom() - available.bottom()));
  return QPoint(x + frameMargins.left(), y + frameMargins.top());
}

FittedWindowSize fittedToArea(QSize wanted, QSize minimum, QMargins frameMargins, QRect available) {
  if (!available.isValid())
    return {wanted.expandedTo(minimum), minimum};
  // Margins wider than the area would leave negative room, hence the floor at zero.
  const QSize room = available.size().shrunkBy(frameMargins).expandedTo(QSize(0, 0));
  const QSize fittedMinimum = minimum.boundedTo(room);
  // The minimum is applied last but already fits the room: wanted 1000, minimum 600 and room 500
  // give 500 for both.
  return {wanted.boundedTo(room).expandedTo(fittedMinimum), fittedMinimum};
}

}  // namespace orvane::engine
