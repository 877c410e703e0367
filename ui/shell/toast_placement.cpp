/*
 * Tries the standard place, then above, below and the top, keeping the same centred x throughout.
 */
#include "ui/shell/toast_placement.h"

namespace orvane {

QRect ToastPlacement::place(QSize window, QSize toasts, int bottomInset,
                            const std::optional<QRect>& obstacle) {
  const int x = (window.width() - toasts.width()) / 2;
  const QRect standard(QPoint(x, window.height() - bottomInset - toasts.height()), toasts);
  if (!obstacle || toasts.isEmpty())
    return standard;
  const QRect clear = obstacle->adjusted(-kClearance, -kClearance, kClearance, kClearance);
  if (!clear.intersects(standard))
    return standard;
  // With the capsule's top at 520 and toasts 40 high, the clear area starts at 508 and the toasts
  // at 468.
  const int aboveTop = clear.top() - toasts.height();
  if (aboveTop >= kTopInset)
    return QRect(QPoint(x, aboveTop), toasts);
  // QRect::bottom() is the last row inside.
  const int belowTop = clear.bottom() + 1;
  if (belowTop + toasts.height() <= window.height())
    return QRect(QPoint(x, belowTop), toasts);
  return QRect(QPoint(x, kTopInset), toasts);
}

}  // namespace orvane
