#pragma once

#include <QFont>
#include <QString>
#include <functional>

namespace orvane::platform {

// The width of a text in the capsule's font of `size` pixels and numeric `weight`, with digits
// in cells of equal width when asked; raised to the next whole pixel, 0 for an empty text.
using OverlayTextMeasure =
    std::function<double(const QString& text, double size, qint64 weight, bool monospacedDigits)>;

// The height of one line in the capsule's font of `size` pixels and numeric `weight`, raised to
// the next whole pixel.
using OverlayLineHeight = std::function<double(double size, qint64 weight)>;

// Measures with the application's font.
OverlayTextMeasure fontTextMeasure();
OverlayLineHeight fontLineHeight();

// The unrounded width of `text` in `font`, every decimal digit taking the cell of the widest.
double monospacedDigitWidth(const QFont& font, const QString& text);

}  // namespace orvane::platform
