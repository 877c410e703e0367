#pragma once

#include <QCache>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <vector>

#include "ui/kit/theme/orvane_colors.h"

class QPainter;

namespace orvane {

// A box decoration: fill, corner radius, a border drawn inside the shape and shadows.
// `continuous` corners are superellipse-like curves; otherwise circular arcs.
struct BoxStyle {
  QColor fill = Qt::transparent;
  qreal radius = 0;
  bool continuous = false;
  QColor border = Qt::transparent;
  qreal borderWidth = 0;
  QList<BoxShadow> shadows;

  bool operator==(const BoxStyle&) const = default;
};

// A rounded rectangle with continuous corners: each corner is one cubic curve from `radius`
// before the corner to `radius` after it, with both control points on the corner, so the
// curvature grows smoothly out of the straight edge. The radius is clamped to half the
// shorter side.
QPainterPath continuousRectPath(const QRectF& rect, qreal radius);
// The rounded rectangle of a style's corners (continuous or circular).
QPainterPath boxPath(const QRectF& rect, qreal radius, bool continuous);

// Renders blurred shadow masks once per shape and blur, then tints them when painting.
// QGraphicsDropShadowEffect has no spread and re-renders the whole widget on each paint.
class ShadowCache {
 public:
  ShadowCache();

  // Paints the shadow of a box of `rect` with the corner shape of `style`.
  void paint(QPainter& painter, const QRectF& rect, const BoxStyle& style, const BoxShadow& shadow);
  // How far a shadow reaches beyond its box on each side (for widget margins).
  static QMarginsF extent(const BoxShadow& shadow);

 private:
  QCache<QString, QImage> masks_;
};

// Paints shadows, fill and inner border of a box. Shadows are skipped without a cache.
void paintBox(QPainter& painter, const QRectF& rect, const BoxStyle& style,
              ShadowCache* shadows = nullptr);

// The blur radius's Gaussian standard deviation, as the design tools define it.
qreal blurSigma(qreal blurRadius);
// Blurs an Alpha8 image in place with a Gaussian of `sigma` pixels.
void gaussianBlurAlpha(QImage& image, qreal sigma);
// The normalised weights of a Gaussian of that sigma, over three sigmas each side (at least one).
std::vector<float> gaussianKernel(qreal sigma);

// The named surfaces of the interface, all with a 1-pixel border inside the shape.
BoxStyle toastDecoration(const OrvaneColors& colors);
BoxStyle panelDecoration(const OrvaneColors& colors);
BoxStyle sheetDecoration(const OrvaneColors& colors);
BoxStyle floatingSurface(const OrvaneColors& colors);
BoxStyle sidebarDecoration(const OrvaneColors& colors);

}  // namespace orvane
