/*
 * Measures the capsule's text with Qt's font metrics and rounds up, so a box of the returned size
 * is not smaller than the measured text.
 */
#include "platform/src/overlay/overlay_text_measure.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

#include "platform/src/overlay/overlay_font_weight.h"

namespace orvane::platform {

// If the widest digit takes 8 pixels, "1:05" measures 8, the colon and 16, and so does "9:47": a
// running time keeps its width while its digits change.
double monospacedDigitWidth(const QFont& font, const QString& text) {
  const QFontMetricsF metrics(font);
  double cell = 0;
  for (char16_t digit = u'0'; digit <= u'9'; ++digit)
    cell = std::max(cell, metrics.horizontalAdvance(QChar(digit)));
  // Runs without digits keep their own shaping; each digit takes one cell.
  double width = 0;
  QString run;
  for (const QChar c : text) {
    if (c >= u'0' && c <= u'9') {
      // std::exchange empties the run as it is measured, so no text counts twice; between
      // neighbouring digits the run is empty and adds nothing.
      width += metrics.horizontalAdvance(std::exchange(run, QString())) + cell;
    } else {
      run += c;
    }
  }
  return width + metrics.horizontalAdvance(run);
}

OverlayTextMeasure fontTextMeasure() {
  return [](const QString& text, double size, qint64 weight, bool monospacedDigits) -> double {
    if (text.isEmpty())
      return 0;
    const QFont font = overlayFont(size, weight);
    const double width = monospacedDigits ? monospacedDigitWidth(font, text)
                                          : QFontMetricsF(font).horizontalAdvance(text);
    return std::ceil(width);
  };
}

OverlayLineHeight fontLineHeight() {
  return [](double size, qint64 weight) -> double {
    return std::ceil(QFontMetricsF(overlayFont(size, weight)).height());
  };
}

}  // namespace orvane::platform
