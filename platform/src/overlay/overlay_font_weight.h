#pragma once

#include <QFont>

namespace orvane::platform {

// A numeric weight (100 to 900) as a font weight, by bands of 100 centred on the hundreds:
// below 150 the lightest, 850 and above the heaviest.
QFont::Weight overlayFontWeight(qint64 weight);

// The application's font at `pixelSize` device-independent pixels (not typographic points).
QFont overlayFont(double pixelSize, qint64 weight);

}  // namespace orvane::platform
