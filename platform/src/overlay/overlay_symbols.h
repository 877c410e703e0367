#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QString>

class QPainter;

namespace orvane::platform {

// The capsule's glyphs, drawn by hand: each has the meaning and the size of the symbol of the
// same name.
enum class OverlaySymbol {
  waveform,
  bellBadgeFill,
  checkmarkCircleFill,
  exclamationmarkTriangleFill,
  globe,
  sparkles,
  stopCircleFill,
  xmarkCircleFill,
  pauseFill,
  playFill,
  textBadgePlus,
  docOnDoc,
  link,
  arrowUpRight,
  chevronDown,
  chevronUp,
};

inline constexpr int kOverlaySymbolCount = 16;

// The name the symbol is known by ("checkmark.circle.fill").
QString overlaySymbolName(OverlaySymbol symbol);

// The glyph's outline, to be filled, for a symbol of `pointSize` centred in `box`. Heavier
// weights draw thicker strokes.
QPainterPath overlaySymbolPath(OverlaySymbol symbol, const QRectF& box, double pointSize,
                               bool bold = false);

void paintOverlaySymbol(QPainter& painter, OverlaySymbol symbol, const QRectF& box,
                        double pointSize, const QColor& color, bool bold = false);

}  // namespace orvane::platform
