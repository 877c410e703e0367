/*
 * Writes a window frame as four numbers, reads it back with range checks, and fits a frame to the
 * screens present now.
 */
#include "host/window_frame.h"

#include <QStringList>

#include "engine/plugins/window_control/window_placement.h"

namespace orvane::window_frame {

namespace {

// A frame larger than any screen is text that was not written by us.
constexpr int kMaxSide = 100000;

}  // namespace

QString format(const QRect& frame) {
  return QStringLiteral("%1 %2 %3 %4")
      .arg(frame.x())
      .arg(frame.y())
      .arg(frame.width())
      .arg(frame.height());
}

std::optional<QRect> parse(const QString& text) {
  const QStringList fields = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (fields.size() != 4)
    return std::nullopt;
  int values[4];
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    values[i] = fields[i].toInt(&ok);
    if (!ok || values[i] < -kMaxSide || values[i] > kMaxSide)
      return std::nullopt;
  }
  // Only the size must be positive: x and y may be negative, as on a screen left of the primary
  // one.
  if (values[2] <= 0 || values[3] <= 0)
    return std::nullopt;
  return QRect(values[0], values[1], values[2], values[3]);
}

QRect placeOnScreens(const QRect& frame, const QList<QRect>& availableScreens,
                     const QRect& primaryAvailable) {
  // The screen that shows the most of the frame.
  QRect target;
  qint64 shown = 0;
  for (const QRect& screen : availableScreens) {
    const QRect common = screen.intersected(frame);
    // Widened before multiplying, since two sides of 100000 give 10000000000, too much for a
    // 32-bit int.
    const qint64 area = qint64(common.width()) * common.height();
    // For a frame at x 1500, 1000 wide and 800 high, a screen ending at 1920 shows 420 x 800 and
    // its right neighbour 580 x 800, so the neighbour wins. On a tie the earlier screen stays.
    if (!common.isEmpty() && area > shown) {
      shown = area;
      target = screen;
    }
  }
  const bool lost = shown == 0;
  if (lost)
    target = primaryAvailable;
  if (target.isEmpty())
    return frame;
  // Shrunk before it is moved, because both placements below depend on the final size.
  QRect placed(frame.topLeft(), frame.size().boundedTo(target.size()));
  if (lost)
    placed.moveCenter(target.center());
  else
    placed.moveTopLeft(engine::keptClientPosition(placed, QMargins(), target));
  return placed;
}

}  // namespace orvane::window_frame
