/*
 * Turns numeric weights and fractional pixel sizes into Qt fonts.
 */
#include "platform/src/overlay/overlay_font_weight.h"

#include <algorithm>
#include <cmath>

namespace orvane::platform {

QFont::Weight overlayFontWeight(qint64 weight) {
  // Tests run upwards, so each needs only its upper bound: 449 gives Normal, 450 Medium.
  if (weight < 150)
    return QFont::Thin;
  if (weight < 250)
    return QFont::ExtraLight;
  if (weight < 350)
    return QFont::Light;
  if (weight < 450)
    return QFont::Normal;
  if (weight < 550)
    return QFont::Medium;
  if (weight < 650)
    return QFont::DemiBold;
  if (weight < 750)
    return QFont::Bold;
  if (weight < 850)
    return QFont::ExtraBold;
  return QFont::Black;
}

QFont overlayFont(double pixelSize, qint64 weight) {
  QFont font;
  // Qt refuses pixel sizes below 1, so 0.4, which rounds to 0, becomes 1.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
  font.setWeight(overlayFontWeight(weight));
  return font;
}

}  // namespace orvane::platform
