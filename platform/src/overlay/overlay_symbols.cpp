/*
 * Builds the capsule's glyphs as outlines in code and fills them. gridPath() composes a glyph on
 * the grid from small shape helpers, overlaySymbolPath() scales the grid and centres it in the
 * caller's box, and paintOverlaySymbol() fills the result. Lines become outlines through stroked()
 * before they leave the grid, so one fill without a pen can draw every glyph.
 */
#include "platform/src/overlay/overlay_symbols.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QTransform>
#include <initializer_list>

namespace orvane::platform {

namespace {

// Glyphs are drawn on a 24-unit grid; a symbol of point size s spans s × kGridScale pixels.
constexpr double kGrid = 24;
// A symbol of point size 20 spans 24 pixels, which makes one grid unit one pixel.
constexpr double kGridScale = 1.2;
// Both stroke widths are in grid units and scale with the glyph.
constexpr double kStroke = 2.0;
constexpr double kBoldStroke = 2.6;

// Half of the width falls on each side of the line. simplified() merges the parts of the outline
// that cross, as where the two lines of a plus meet.
QPainterPath stroked(const QPainterPath& path, double width) {
  QPainterPathStroker stroker;
  stroker.setWidth(width);
  stroker.setCapStyle(Qt::RoundCap);
  stroker.setJoinStyle(Qt::RoundJoin);
  return stroker.createStroke(path).simplified();
}

QPainterPath polyline(std::initializer_list<QPointF> points) {
  QPainterPath path;
  bool first = true;
  for (const QPointF& point : points) {
    if (first)
      path.moveTo(point);
    else
      path.lineTo(point);
    first = false;
  }
  return path;
}

QPainterPath circle(QPointF centre, double radius) {
  QPainterPath path;
  path.addEllipse(centre, radius, radius);
  return path;
}

QPainterPath roundedRect(const QRectF& rect, double radius) {
  QPainterPath path;
  path.addRoundedRect(rect, radius, radius);
  return path;
}

// A filled polygon with rounded corners.
QPainterPath roundedPolygon(std::initializer_list<QPointF> points, double rounding) {
  // The added stroke straddles the edge, so the polygon also grows by half of `rounding`: 3 pushes
  // the warning triangle out by 1.5 units.
  QPainterPath outline = polyline(points);
  outline.closeSubpath();
  return outline.united(stroked(outline, rounding));
}

// Four tips lie at `radius`, and each side bends towards a control point `waist` away from the
// centre on both axes, so a smaller waist gives thinner arms. The curve does not reach that point:
// with radius 8.5 and waist 1.6 its middle is 2.925 units out on each axis.
QPainterPath star(QPointF centre, double radius, double waist) {
  QPainterPath path;
  const double x = centre.x();
  const double y = centre.y();
  path.moveTo(x, y - radius);
  path.quadTo(x + waist, y - waist, x + radius, y);
  path.quadTo(x + waist, y + waist, x, y + radius);
  path.quadTo(x - waist, y + waist, x - radius, y);
  path.quadTo(x - waist, y - waist, x, y - radius);
  path.closeSubpath();
  return path;
}

// `stroke` reaches only the glyphs made of bars or lines. The bell, the triangle, the sparkles and
// the stop, pause and play glyphs ignore it and look the same in bold.
QPainterPath gridPath(OverlaySymbol symbol, double stroke) {
  const QPointF centre(12, 12);
  switch (symbol) {
    case OverlaySymbol::waveform: {
      QPainterPath path;
      const double heights[] = {6, 12, 18, 10, 16, 8};
      for (int i = 0; i < 6; ++i) {
        const double h = heights[i];
        // The bars are centred on y 12 and start 3.6 units apart, from x 2 to x 20. At the normal
        // stroke of 2 the last one ends at 22, which leaves equal margins.
        path.addRoundedRect(QRectF(2 + i * 3.6, 12 - h / 2, stroke, h), stroke / 2, stroke / 2);
      }
      return path;
    }
    case OverlaySymbol::bellBadgeFill: {
      QPainterPath bell;
      bell.moveTo(4.5, 17.5);
      bell.lineTo(6.5, 15);
      bell.lineTo(6.5, 10.5);
      bell.cubicTo(6.5, 7, 9, 4.5, 12, 4.5);
      bell.cubicTo(15, 4.5, 17.5, 7, 17.5, 10.5);
      bell.lineTo(17.5, 15);
      bell.lineTo(19.5, 17.5);
      bell.closeSubpath();
      // The clapper begins at y 17.8, just below the bell's edge at 17.5, so it stays a separate
      // shape.
      bell.addEllipse(QPointF(12, 19.6), 2.2, 1.8);
      // The cut of radius 5.2 comes before the badge of radius 3.6 is added, which leaves a clear
      // ring 1.6 units wide; the other way round the cut would remove the badge.
      return bell.subtracted(circle({18.5, 5.5}, 5.2)).united(circle({18.5, 5.5}, 3.6));
    }
    case OverlaySymbol::checkmarkCircleFill:
      // The mark is a hole that shows what lies behind the glyph, and bold makes the hole wider.
      return circle(centre, 10)
          .subtracted(stroked(polyline({{7.5, 12.5}, {10.8, 15.8}, {16.5, 8.6}}), stroke * 1.2));
    case OverlaySymbol::exclamationmarkTriangleFill: {
      const QPainterPath triangle = roundedPolygon({{12, 3.5}, {21.5, 20}, {2.5, 20}}, 3);
      QPainterPath mark = roundedRect(QRectF(11, 8.5, 2, 6.5), 1);
      mark.addEllipse(QPointF(12, 17.3), 1.25, 1.25);
      return triangle.subtracted(mark);
    }
    case OverlaySymbol::globe: {
      QPainterPath lines;
      lines.addEllipse(centre, 9.5, 9.5);
      lines.addEllipse(centre, 4, 9.5);
      lines.moveTo(2.5, 12);
      lines.lineTo(21.5, 12);
      lines.moveTo(4.2, 7);
      lines.quadTo(12, 9, 19.8, 7);
      lines.moveTo(4.2, 17);
      lines.quadTo(12, 15, 19.8, 17);
      // At the normal stroke the lines are 1.6 units wide, so the outer circle reaches 10.3 units
      // from the centre and stays inside the grid.
      return stroked(lines, stroke * 0.8);
    }
    case OverlaySymbol::sparkles:
      return star({10, 13.5}, 8.5, 1.6).united(star({18.5, 5}, 3.6, 0.8));
    case OverlaySymbol::stopCircleFill:
      return circle(centre, 10).subtracted(roundedRect(QRectF(8.5, 8.5, 7, 7), 1.5));
    case OverlaySymbol::xmarkCircleFill: {
      QPainterPath cross = polyline({{8.6, 8.6}, {15.4, 15.4}});
      // Starts a second subpath, so that no line joins the two diagonals.
      cross.moveTo(15.4, 8.6);
      cross.lineTo(8.6, 15.4);
      return circle(centre, 10).subtracted(stroked(cross, stroke * 1.1));
    }
    case OverlaySymbol::pauseFill:
      return roundedRect(QRectF(5.5, 4, 4.5, 16), 1.3)
          .united(roundedRect(QRectF(14, 4, 4.5, 16), 1.3));
    case OverlaySymbol::playFill:
      return roundedPolygon({{7.5, 4.5}, {19.5, 12}, {7.5, 19.5}}, 2);
    case OverlaySymbol::textBadgePlus: {
      QPainterPath lines = polyline({{3, 6}, {15, 6}});
      lines.moveTo(3, 11);
      lines.lineTo(15, 11);
      lines.moveTo(3, 16);
      lines.lineTo(10, 16);
      lines.moveTo(13.5, 17);
      lines.lineTo(21.5, 17);
      lines.moveTo(17.5, 13);
      lines.lineTo(17.5, 21);
      return stroked(lines, stroke);
    }
    case OverlaySymbol::docOnDoc: {
      const QRectF front(4, 7.5, 11.5, 14);
      // The back sheet is cut by the front one enlarged by 1.5 units before the front is added, so
      // its lines do not run through the front. The front's own stroke takes 0.85 of that at the
      // normal weight, leaving a gap of 0.65.
      const QPainterPath back =
          stroked(roundedRect(QRectF(8.5, 2.5, 11.5, 14), 2.2), stroke * 0.85)
              .subtracted(roundedRect(front.adjusted(-1.5, -1.5, 1.5, 1.5), 3));
      return back.united(stroked(roundedRect(front, 2.2), stroke * 0.85));
    }
    case OverlaySymbol::link: {
      QPainterPath loops;
      loops.addRoundedRect(QRectF(1.5, 9, 12, 6), 3, 3);
      loops.addRoundedRect(QRectF(10.5, 9, 12, 6), 3, 3);
      // The calls act on a point in reverse order: the grid's centre moves to the origin, the
      // loops turn, and the centre moves back. With y downwards, −45 degrees raises the right end.
      QTransform turn;
      turn.translate(12, 12);
      turn.rotate(-45);
      turn.translate(-12, -12);
      return turn.map(stroked(loops, stroke * 0.9));
    }
    case OverlaySymbol::arrowUpRight: {
      QPainterPath arrow = polyline({{6, 18}, {18, 6}});
      arrow.addPath(polyline({{8.5, 6}, {18, 6}, {18, 15.5}}));
      return stroked(arrow, stroke);
    }
    case OverlaySymbol::chevronDown:
      return stroked(polyline({{5, 8.5}, {12, 15.5}, {19, 8.5}}), stroke);
    case OverlaySymbol::chevronUp:
      return stroked(polyline({{5, 15.5}, {12, 8.5}, {19, 15.5}}), stroke);
  }
  return {};
}

}  // namespace

QString overlaySymbolName(OverlaySymbol symbol) {
  // A new enumerator needs a case here and in gridPath(), and a higher kOverlaySymbolCount;
  // without the cases its name and its path are empty.
  switch (symbol) {
    case OverlaySymbol::waveform:
      return QStringLiteral("waveform");
    case OverlaySymbol::bellBadgeFill:
      return QStringLiteral("bell.badge.fill");
    case OverlaySymbol::checkmarkCircleFill:
      return QStringLiteral("checkmark.circle.fill");
    case OverlaySymbol::exclamationmarkTriangleFill:
      return QStringLiteral("exclamationmark.triangle.fill");
    case OverlaySymbol::globe:
      return QStringLiteral("globe");
    case OverlaySymbol::sparkles:
      return QStringLiteral("sparkles");
    case OverlaySymbol::stopCircleFill:
      return QStringLiteral("stop.circle.fill");
    case OverlaySymbol::xmarkCircleFill:
      return QStringLiteral("xmark.circle.fill");
    case OverlaySymbol::pauseFill:
      return QStringLiteral("pause.fill");
    case OverlaySymbol::playFill:
      return QStringLiteral("play.fill");
    case OverlaySymbol::textBadgePlus:
      return QStringLiteral("text.badge.plus");
    case OverlaySymbol::docOnDoc:
      return QStringLiteral("doc.on.doc");
    case OverlaySymbol::link:
      return QStringLiteral("link");
    case OverlaySymbol::arrowUpRight:
      return QStringLiteral("arrow.up.right");
    case OverlaySymbol::chevronDown:
      return QStringLiteral("chevron.down");
    case OverlaySymbol::chevronUp:
      return QStringLiteral("chevron.up");
  }
  return {};
}

QPainterPath overlaySymbolPath(OverlaySymbol symbol, const QRectF& box, double pointSize,
                               bool bold) {
  const double side = pointSize * kGridScale;
  // Scaling acts on the grid first, then the move. For a 40×40 box at the origin and point size
  // 20, the side is 24, the grid's corner lands at (8, 8) and its centre at (20, 20). The box
  // gives only the centre, so a larger symbol extends beyond it.
  QTransform place;
  place.translate(box.center().x() - side / 2, box.center().y() - side / 2);
  place.scale(side / kGrid, side / kGrid);
  return place.map(gridPath(symbol, bold ? kBoldStroke : kStroke));
}

void paintOverlaySymbol(QPainter& painter, OverlaySymbol symbol, const QRectF& box,
                        double pointSize, const QColor& color, bool bold) {
  // Keeps the caller's pen, brush and render hints as they were.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  painter.drawPath(overlaySymbolPath(symbol, box, pointSize, bold));
  painter.restore();
}

}  // namespace orvane::platform
