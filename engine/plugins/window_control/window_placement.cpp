#include "engine/plugins/window_control/window_placement.h"

#include <algorithm>

namespace orvane::engine {

QPoint centredFramePosition(QSize clientSize, QMargins frameMargins, QRect available) {
  const QSize frame = clientSize.grownBy(frameMargins);
  const int x = available.left() + (available.width() - frame.width()) / 2;
  const int y = available.top() + (available.height() - frame.height()) / 2;
  return {std::max(x, available.left()), std::max(y, available.top())};
}

}  // namespace orvane::engine
