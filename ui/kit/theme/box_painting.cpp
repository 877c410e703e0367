/*
 * Paints rounded boxes with shadows, a fill and an inner border, and defines the styles of the
 * named surfaces. paintBox draws from back to front and leaves shadows to a ShadowCache. The cache
 * draws the shape into an alpha mask, blurs and tints it, and keeps the result for later paints.
 * Outlines come from boxPath, so shadow, fill and border share the same kind of corner.
 */
#include "ui/kit/theme/box_painting.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

namespace orvane {
namespace {

// Tinted shadow images kept at once; each is a few hundred kilobytes at most.
constexpr int kShadowCacheCost = 48;

}  // namespace

// Sigma must be above zero, since the exponent divides by its square. A sigma of 2 gives a radius
// of 6 and 13 weights, with the centre at index 6.
std::vector<float> gaussianKernel(qreal sigma) {
  const int radius = std::max(1, int(std::ceil(sigma * 3)));
  std::vector<float> kernel(2 * radius + 1);
  float sum = 0;
  for (int i = -radius; i <= radius; ++i) {
    kernel[i + radius] = float(std::exp(-(i * i) / (2 * sigma * sigma)));
    sum += kernel[i + radius];
  }
  // With a sum of 1, an evenly filled area keeps its value after the blur.
  for (float& weight : kernel)
    weight /= sum;
  return kernel;
}

QPainterPath continuousRectPath(const QRectF& rect, qreal radius) {
  QPainterPath path;
  if (rect.isEmpty())
    return path;
  const qreal r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
  const qreal l = rect.left(), t = rect.top(), rt = rect.right(), b = rect.bottom();
  path.moveTo(l, t + r);
  path.cubicTo(l, t, l, t, l + r, t);
  path.lineTo(rt - r, t);
  path.cubicTo(rt, t, rt, t, rt, t + r);
  path.lineTo(rt, b - r);
  path.cubicTo(rt, b, rt, b, rt - r, b);
  path.lineTo(l + r, b);
  path.cubicTo(l, b, l, b, l, b - r);
  path.closeSubpath();
  return path;
}

QPainterPath boxPath(const QRectF& rect, qreal radius, bool continuous) {
  if (continuous)
    return continuousRectPath(rect, radius);
  QPainterPath path;
  // Clamped as in continuousRectPath: a 100 by 20 box with radius 14 gets 10.
  const qreal r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
  path.addRoundedRect(rect, r, r);
  return path;
}

// A blur of 10 gives 6.2735. Zero or less gives 0, which gaussianBlurAlpha takes as no blur at
// all.
qreal blurSigma(qreal blurRadius) {
  return blurRadius > 0 ? blurRadius * 0.57735 + 0.5 : 0;
}

// A two-dimensional Gaussian splits into a row pass and a column pass, so each pixel costs two
// kernel lengths instead of the kernel length squared.
void gaussianBlurAlpha(QImage& image, qreal sigma) {
  Q_ASSERT(image.format() == QImage::Format_Alpha8);
  if (sigma <= 0 || image.isNull())
    return;
  const std::vector<float> kernel = gaussianKernel(sigma);
  const int radius = int(kernel.size() / 2);
  const int w = image.width(), h = image.height();
  // Floats keep the fractions between the passes, so values are rounded only once, at the end.
  std::vector<float> buffer(std::size_t(w) * h);
  // Horizontal pass into the buffer, vertical pass back into the image; edges clamp to 0.
  for (int y = 0; y < h; ++y) {
    const uchar* line = image.constScanLine(y);
    for (int x = 0; x < w; ++x) {
      float sum = 0;
      for (int k = -radius; k <= radius; ++k) {
        const int sx = x + k;
        // Pixels outside the image count as empty and the weights are not rescaled, so a shape
        // touching the edge would fade there; ShadowCache::paint pads its mask for this reason.
        if (sx >= 0 && sx < w)
          sum += kernel[k + radius] * line[sx];
      }
      buffer[std::size_t(y) * w + x] = sum;
    }
  }
  for (int y = 0; y < h; ++y) {
    uchar* line = image.scanLine(y);
    for (int x = 0; x < w; ++x) {
      float sum = 0;
      for (int k = -radius; k <= radius; ++k) {
        const int sy = y + k;
        if (sy >= 0 && sy < h)
          sum += kernel[k + radius] * buffer[std::size_t(sy) * w + x];
      }
      line[x] = uchar(std::clamp(int(std::lround(sum)), 0, 255));
    }
  }
}

// Images are inserted at a cost of 1, so the limit counts images, not bytes.
ShadowCache::ShadowCache() : masks_(kShadowCacheCost) {}

// The offset takes from one side what it adds to the other, and no side goes below zero. With blur
// 10, spread 2 and offset (0, 4) the reach is 19 + 2 = 21, giving 21 left and right, 17 at the top
// and 25 at the bottom.
QMarginsF ShadowCache::extent(const BoxShadow& shadow) {
  const qreal reach = std::ceil(blurSigma(shadow.blur) * 3) + shadow.spread;
  return QMarginsF(
      std::max(0.0, reach - shadow.offset.x()), std::max(0.0, reach - shadow.offset.y()),
      std::max(0.0, reach + shadow.offset.x()), std::max(0.0, reach + shadow.offset.y()));
}

void ShadowCache::paint(QPainter& painter, const QRectF& rect, const BoxStyle& style,
                        const BoxShadow& shadow) {
  if (shadow.color.alpha() == 0)
    return;
  const QRectF shape = rect.translated(shadow.offset)
                           .adjusted(-shadow.spread, -shadow.spread, shadow.spread, shadow.spread);
  // A negative spread can shrink the shape to nothing.
  if (shape.isEmpty())
    return;
  const qreal dpr =
      std::max<qreal>(1, painter.device() ? painter.device()->devicePixelRatioF() : 1);
  const qreal sigma = blurSigma(shadow.blur);
  // Three sigmas match the kernel's radius, and one more unit leaves a margin around it.
  const qreal pad = std::ceil(sigma * 3) + 1;
  // The key holds what shapes the image: size, corners, sigma, pixel ratio and colour. Position is
  // left out, so a moved box reuses its image. Anything new that affects the drawing must be added
  // here, or a wrong image would be reused.
  const QString key = QStringLiteral("%1x%2 r%3 %4 s%5 d%6 c%7")
                          .arg(shape.width())
                          .arg(shape.height())
                          .arg(style.radius)
                          .arg(style.continuous)
                          .arg(sigma)
                          .arg(dpr)
                          .arg(shadow.color.rgba(), 0, 16);
  QImage* tinted = masks_.object(key);
  if (!tinted) {
    const QSize pixels(int(std::ceil((shape.width() + 2 * pad) * dpr)),
                       int(std::ceil((shape.height() + 2 * pad) * dpr)));
    QImage mask(pixels, QImage::Format_Alpha8);
    mask.fill(0);
    {
      // The inner scope ends this painter before the blur works on the mask's pixels directly.
      QPainter p(&mask);
      p.setRenderHint(QPainter::Antialiasing);
      p.scale(dpr, dpr);
      p.fillPath(
          boxPath(QRectF(pad, pad, shape.width(), shape.height()), style.radius, style.continuous),
          Qt::black);
    }
    // The mask is in device pixels, so sigma is scaled as well; otherwise the blur would look
    // narrower on dense screens.
    gaussianBlurAlpha(mask, sigma * dpr);
    auto* image = new QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    image->fill(shadow.color);
    {
      QPainter p(image);
      // DestinationIn keeps the flat colour only as far as the mask's alpha, which turns the
      // filled image into the tinted shadow.
      p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
      p.drawImage(0, 0, mask);
    }
    // Set only after the mask was drawn, so that step maps pixel to pixel, while the final draw
    // uses the logical size.
    image->setDevicePixelRatio(dpr);
    // The cache owns the image from here on. Its cost is far below the limit, so this insert does
    // not drop it and the pointer stays valid for the draw below.
    masks_.insert(key, image, 1);
    tinted = image;
  }
  // Moves back by the padding so that the shape inside the image, not the image's corner, lands on
  // the shadow's position.
  painter.drawImage(shape.topLeft() - QPointF(pad, pad), *tinted);
}

void paintBox(QPainter& painter, const QRectF& rect, const BoxStyle& style, ShadowCache* shadows) {
  if (rect.isEmpty())
    return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  if (shadows) {
    for (const BoxShadow& shadow : style.shadows)
      shadows->paint(painter, rect, style, shadow);
  }
  if (style.fill.alpha() > 0)
    painter.fillPath(boxPath(rect, style.radius, style.continuous), style.fill);
  if (style.borderWidth > 0 && style.border.alpha() > 0) {
    // Inside the shape: the stroke runs along the outline moved half its width inwards.
    const qreal half = style.borderWidth / 2;
    QPen pen(style.border, style.borderWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The radius shrinks with the outline so that the stroke's outer edge follows the fill: radius
    // 12 with a 1-pixel border is drawn at 11.5, half a pixel inwards.
    painter.drawPath(boxPath(rect.adjusted(half, half, -half, -half),
                             std::max<qreal>(0, style.radius - half), style.continuous));
  }
  painter.restore();
}

// The values follow BoxStyle's field order (fill, radius, continuous, border, border width,
// shadows), so reordering those fields would break all five styles.
BoxStyle toastDecoration(const OrvaneColors& colors) {
  return {colors.panel, 12, true, colors.lineStrong, 1, {colors.toastShadow()}};
}

// The only one of these surfaces without a shadow.
BoxStyle panelDecoration(const OrvaneColors& colors) {
  return {colors.panel, 12, true, colors.hairline, 1, {}};
}

BoxStyle sheetDecoration(const OrvaneColors& colors) {
  return {colors.panel, 14, true, colors.lineStrong, 1, {colors.sheetShadow()}};
}

// Differs from toastDecoration only in its radius, 15 instead of 12.
BoxStyle floatingSurface(const OrvaneColors& colors) {
  return {colors.panel, 15, true, colors.lineStrong, 1, {colors.toastShadow()}};
}

BoxStyle sidebarDecoration(const OrvaneColors& colors) {
  return {colors.sidebar, 20, true, colors.hairline, 1, {colors.sidebarShadow()}};
}

}  // namespace orvane
