#pragma once

#include <QtGlobal>

class QScreen;

namespace orvane {

// How large text is drawn: the text sizes of the roles are multiplied by `factor`, which
// follows the desktop's logical DPI over 96, kept within 1.0 to 1.4. Symbols never scale.
struct TextScale {
  qreal factor = 1.0;
  // The DPI at which Qt turns point sizes into pixels for the screen.
  qreal logicalDpi = 96;

  bool operator==(const TextScale&) const = default;

  static constexpr qreal kMinimum = 1.0;
  static constexpr qreal kMaximum = 1.4;

  // The scale for a screen of that logical DPI.
  static TextScale forDpi(qreal logicalDpi);
  // The scale of the primary screen (96 DPI without a screen).
  static TextScale forScreen(const QScreen* screen);

  // The font point size that renders `logicalPixels` x factor pixels on the screen.
  qreal pointSizeFor(qreal logicalPixels) const;
  qreal pixels(qreal logicalPixels) const { return logicalPixels * factor; }
};

}  // namespace orvane
