/*
 * Turns a screen's logical DPI into a text factor, and pixel sizes into font point sizes.
 */
#include "ui/kit/theme/text_scale.h"

#include <QScreen>
#include <algorithm>

namespace orvane {

TextScale TextScale::forDpi(qreal logicalDpi) {
  const qreal dpi = logicalDpi > 0 ? logicalDpi : 96;
  return TextScale{std::clamp(dpi / 96, kMinimum, kMaximum), dpi};
}

TextScale TextScale::forScreen(const QScreen* screen) {
  return forDpi(screen ? screen->logicalDotsPerInchY() : 96);
}

qreal TextScale::pointSizeFor(qreal logicalPixels) const {
  // At 120 DPI the factor is 1.25, so 13 pixels give 9.75 points, drawn as 16.25 pixels.
  return logicalPixels * factor * 72.0 / logicalDpi;
}

}  // namespace orvane
