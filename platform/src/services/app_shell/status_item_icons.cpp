/*
 * Paints the tray icons in code, as a rounded tile with a white glyph on a transparent square. A
 * requested name is first mapped to one of three known symbols, which then selects the tile colour
 * and the glyph. Both glyph routines draw in the coordinates of the full square and rely on
 * statusSymbolIcon to set the transform that shrinks them into the tile.
 */
#include "platform/src/services/app_shell/status_item_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <array>

namespace orvane::platform {

namespace {

constexpr int kIconSize = 64;  // drawn large, scaled down by the tray
// The tile's corner radius and the glyph's share of the tile, as in the application's mark.
constexpr double kTileRadius = kIconSize * 0.22;
constexpr double kGlyphScale = 0.76;
const QColor kTile(0x1c, 0x1c, 0x1e);
const QColor kRecordingTile(0xd7, 0x2d, 0x24);
const QColor kGlyph(0xff, 0xff, 0xff);
const QString kWaveform = QStringLiteral("waveform");
const QString kRecording = QStringLiteral("record.circle.fill");
const QString kRecordingOutline = QStringLiteral("record.circle");

void drawWaveform(QPainter& painter, const QColor& ink) {
  // Five rounded bars, tallest in the middle.
  constexpr std::array<double, 5> heights{0.30, 0.62, 0.90, 0.62, 0.30};
  const double barWidth = kIconSize * 0.11;
  const double gap = kIconSize * 0.07;
  const double total = heights.size() * barWidth + (heights.size() - 1) * gap;
  // A bar is 7.04 wide and a gap 4.48, so five bars and four gaps take 53.12 of the 64 pixels and
  // the row starts at 5.44, which centres it.
  double x = (kIconSize - total) / 2;
  painter.setBrush(ink);
  painter.setPen(Qt::NoPen);
  for (const double height : heights) {
    const double h = kIconSize * height;
    painter.drawRoundedRect(QRectF(x, (kIconSize - h) / 2, barWidth, h), barWidth / 2,
                            barWidth / 2);
    x += barWidth + gap;
  }
}

void drawRecording(QPainter& painter, const QColor& ink, bool filled) {
  const QRectF outer(kIconSize * 0.08, kIconSize * 0.08, kIconSize * 0.84, kIconSize * 0.84);
  const QRectF inner =
      outer.adjusted(kIconSize * 0.22, kIconSize * 0.22, -kIconSize * 0.22, -kIconSize * 0.22);
  if (filled) {
    // A filled disc with the record dot cut out.
    QPainterPath path;
    path.addEllipse(outer);
    path.addEllipse(inner);
    // A point inside both ellipses counts as outside, so the tile shows through the dot.
    path.setFillRule(Qt::OddEvenFill);
    painter.fillPath(path, ink);
    return;
  }
  painter.setPen(QPen(ink, kIconSize * 0.07));
  painter.setBrush(Qt::NoBrush);
  // The pen straddles the outline by 2.24 pixels on each side; pulling the ellipse in by 2 keeps
  // the ring about as large as the filled disc.
  painter.drawEllipse(outer.adjusted(2, 2, -2, -2));
  painter.setPen(Qt::NoPen);
  painter.setBrush(ink);
  painter.drawEllipse(inner);
}

}  // namespace

bool hasStatusSymbol(const QString& name) {
  return name == kWaveform || name == kRecording || name == kRecordingOutline;
}

QString statusSymbolFor(const QString& requested, bool recording) {
  // A known name wins over the flag: "waveform" stays the waveform even while recording.
  if (hasStatusSymbol(requested))
    return requested;
  return recording ? kRecording : kWaveform;
}

QIcon statusSymbolIcon(const QString& name) {
  QPixmap pixmap(kIconSize, kIconSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool recording = name == kRecording || name == kRecordingOutline;
  painter.setPen(Qt::NoPen);
  // The red tile goes with the filled symbol alone; the outlined one gets the dark tile.
  painter.setBrush(name == kRecording ? kRecordingTile : kTile);
  painter.drawRoundedRect(QRectF(0, 0, kIconSize, kIconSize), kTileRadius, kTileRadius);
  // The glyph is drawn on the whole square, shrunk into the tile about its centre.
  painter.translate(kIconSize / 2.0, kIconSize / 2.0);
  painter.scale(kGlyphScale, kGlyphScale);
  painter.translate(-kIconSize / 2.0, -kIconSize / 2.0);
  if (recording)
    drawRecording(painter, kGlyph, name == kRecording);
  else
    drawWaveform(painter, kGlyph);
  painter.end();
  return QIcon(pixmap);
}

}  // namespace orvane::platform
