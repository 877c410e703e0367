/*
 * Holds the geometry and painting of the home page's backdrop and mascot, as functions without
 * state beyond the constant outlines. The backdrop's picture is first adapted to the theme, then
 * scaled and masked into a layer, and paintHeroBackdrop() stacks canvas colour, glow, that layer
 * and the bottom fade in this order. For the mascot, two curves over a cycle from 0 to 1 give the
 * block's height and the eyes' openness. mascotFrames() samples them into a short list of distinct
 * poses, and paintMascot() draws one pose from polygons in design units.
 */
#include "ui/features/home/home_decorations.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/kit/theme/box_painting.h"
#include "ui/kit/theme/orvane_colors.h"

namespace orvane {
namespace {

// The glow's centre as a fraction of the page, and its stretch.
constexpr qreal kGlowCentreX = 0.62;
constexpr qreal kGlowCentreY = 0.08;
constexpr qreal kGlowStretchX = 0.72;
constexpr qreal kGlowStretchY = 0.56;
constexpr qreal kGlowFadeStop = 0.7;
// The texture layer's paint per theme.
constexpr qreal kTextureOpacityDark = 0.72;
constexpr qreal kTextureOpacityLight = 0.38;
// The mask's direction (205 degrees) and stops.
constexpr qreal kMaskAngle = 3.5779249665883754;
constexpr qreal kMaskOpaqueStop = 0.04;
constexpr qreal kMaskClearStop = 0.62;
constexpr qreal kBottomFadeStop = 0.8;

QPointF glowCentre(const QRectF& bounds) {
  return {bounds.left() + bounds.width() * kGlowCentreX,
          bounds.top() + bounds.height() * kGlowCentreY};
}

// The figure's outlines in design units: blocky stair-stepped shapes within the bounds the
// layout gives each part.
const QPolygonF& bodyMain() {
  static const QPolygonF p{
      {281, 851},  {281, 760}, {330, 760}, {330, 660},  {385, 660},  {385, 560}, {430, 560},
      {430, 470},  {490, 470}, {490, 410}, {560, 410},  {560, 355},  {700, 355}, {700, 380},
      {800, 380},  {800, 420}, {860, 420}, {860, 480},  {910, 480},  {910, 560}, {956, 560},
      {956, 700},  {930, 700}, {930, 820}, {900, 820},  {900, 940},  {860, 940}, {860, 1051},
      {760, 1051}, {760, 980}, {660, 980}, {660, 1051}, {560, 1051}, {560, 960}, {463, 960},
      {463, 900},  {400, 900}, {400, 851}, {281, 851}};
  return p;
}
const QPolygonF& bodySecond() {
  static const QPolygonF p{{385, 771}, {463, 771}, {463, 800}, {450, 800}, {450, 830},
                           {430, 830}, {430, 852}, {400, 852}, {400, 820}, {385, 820}};
  return p;
}
const QPolygonF& bodyThird() {
  static const QPolygonF p{{281, 851}, {385, 851}, {385, 880}, {370, 880}, {370, 905},
                           {350, 905}, {350, 930}, {320, 930}, {320, 950}, {295, 950},
                           {295, 920}, {281, 920}, {281, 851}};
  return p;
}
const QPolygonF& bodyFourth() {
  static const QPolygonF p{{271, 952},  {271, 1000}, {250, 1000}, {250, 1030},
                           {220, 1030}, {220, 1060}, {160, 1060}, {160, 1020},
                           {190, 1020}, {190, 985},  {230, 985},  {230, 952}};
  return p;
}
const QPolygonF& floatingBlock() {
  static const QPolygonF p{{968, 250},  {990, 250},  {990, 214},  {1080, 214}, {1080, 235},
                           {1105, 235}, {1105, 330}, {1085, 330}, {1085, 350}, {995, 350},
                           {995, 330},  {975, 330},  {975, 300},  {968, 300}};
  return p;
}
const QPolygonF& leftEye() {
  static const QPolygonF p{{534, 522}, {608, 522}, {608, 597}, {534, 597}, {534, 560}};
  return p;
}
const QPolygonF& rightEye() {
  static const QPolygonF p{{724, 522}, {798, 522}, {798, 597}, {724, 597}, {724, 560}};
  return p;
}
// The line lies midway between the eyes' top and bottom, (522 + 597) / 2, so a blink closes evenly
// from both sides.
constexpr qreal kEyeLine = 559.5;
constexpr qreal kEyeTop = 522;
constexpr qreal kEyeBottom = 597;
// The outlines reach left to x 160 and up to y 214; the shift moves these to 0 and 14, which
// leaves 14 units above the resting block.
constexpr qreal kDesignShiftX = -160;
constexpr qreal kDesignShiftY = -200;

// One pass of the kernel along rows (horizontal) or columns, edges clamped, on premultiplied
// pixels so that transparent pixels do not darken their neighbours.
QImage blurPass(const QImage& source, const std::vector<float>& kernel, bool horizontal) {
  // The kernel needs an odd length: `k + radius` runs from 0 to twice the radius. The source must
  // be in a 32-bit premultiplied format, since its rows are read as QRgb.
  const int radius = int(kernel.size() / 2);
  const int width = source.width();
  const int height = source.height();
  QImage out(source.size(), QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < height; ++y) {
    auto* target = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < width; ++x) {
      float channels[4] = {0, 0, 0, 0};
      for (int k = -radius; k <= radius; ++k) {
        // Beyond an edge the border pixel is repeated: at x 0 with k -2, column 0 is read again.
        const int sx = horizontal ? std::clamp(x + k, 0, width - 1) : x;
        const int sy = horizontal ? y : std::clamp(y + k, 0, height - 1);
        const QRgb pixel = reinterpret_cast<const QRgb*>(source.constScanLine(sy))[sx];
        const float weight = kernel[k + radius];
        channels[0] += weight * qRed(pixel);
        channels[1] += weight * qGreen(pixel);
        channels[2] += weight * qBlue(pixel);
        channels[3] += weight * qAlpha(pixel);
      }
      // Rounding a float sum could give 256, which qRgba() would wrap to 0, so the value is
      // clamped.
      const auto channel = [](float v) { return std::clamp(int(std::lround(v)), 0, 255); };
      target[x] = qRgba(channel(channels[0]), channel(channels[1]), channel(channels[2]),
                        channel(channels[3]));
    }
  }
  return out;
}

}  // namespace

QRadialGradient heroGlowGradient(const QColor& color, const QRectF& bounds) {
  // The gradient is a circle as wide as the shorter side allows; heroGlowTransform() stretches it
  // into an ellipse.
  const qreal radius = std::min(bounds.width(), bounds.height());
  QRadialGradient gradient(glowCentre(bounds), std::max<qreal>(radius, 0));
  QColor clear = color;
  clear.setAlpha(0);
  gradient.setColorAt(0, color);
  gradient.setColorAt(kGlowFadeStop, clear);
  gradient.setColorAt(1, clear);
  // The glow's area can reach beyond the radius, and padding continues the clear end colour there.
  gradient.setSpread(QGradient::PadSpread);
  return gradient;
}

// Scales about the glow's centre. A page of 1000 by 600 has a shortest side of 600, giving factors
// 1.2 and 0.56; the radius of 600 then reaches 720 across and 336 down, which are 0.72 of the
// width and 0.56 of the height. An empty page has no transform, as the division would be by zero.
std::optional<QTransform> heroGlowTransform(const QRectF& bounds) {
  const qreal shortest = std::min(bounds.width(), bounds.height());
  if (shortest <= 0)
    return std::nullopt;
  const QPointF centre = glowCentre(bounds);
  QTransform transform;
  // Qt applies the last call to a point first: the centre moves to the origin, the scale acts, and
  // the centre moves back.
  transform.translate(centre.x(), centre.y());
  transform.scale(kGlowStretchX * bounds.width() / shortest,
                  kGlowStretchY * bounds.height() / shortest);
  transform.translate(-centre.x(), -centre.y());
  return transform;
}

QLinearGradient heroTextureMask(const QRectF& rect) {
  const qreal sine = std::sin(kMaskAngle);
  const qreal cosine = std::cos(kMaskAngle);
  // The angle counts clockwise from straight up, so 205 degrees points down and slightly left,
  // about (-0.42, 0.91). The mask is therefore opaque at the top right and clear towards the
  // bottom left.
  const QPointF direction(sine, -cosine);
  // This is half the rectangle's extent along that direction, so the outermost corners fall on
  // stops 0 and 1. For 200 by 100 it is about 87.6.
  const qreal half = (rect.width() * std::abs(sine) + rect.height() * std::abs(cosine)) / 2;
  const QPointF centre = rect.center();
  QLinearGradient gradient(centre - direction * half, centre + direction * half);
  gradient.setColorAt(0, Qt::black);
  gradient.setColorAt(kMaskOpaqueStop, Qt::black);
  gradient.setColorAt(kMaskClearStop, Qt::transparent);
  gradient.setColorAt(1, Qt::transparent);
  return gradient;
}

QImage invertedColors(const QImage& image) {
  // Unpremultiplied pixels let the colours be inverted without regard to alpha; inverted
  // premultiplied ones could exceed their alpha.
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  out.invertPixels(QImage::InvertRgb);
  return out;
}

QImage gaussianBlurred(const QImage& image, qreal sigma) {
  if (sigma <= 0 || image.isNull())
    return image;
  const auto kernel = gaussianKernel(sigma);
  const QImage premultiplied = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // A Gaussian separates into a row pass and a column pass. With radius 3 that costs 14 reads per
  // pixel instead of 49.
  return blurPass(blurPass(premultiplied, kernel, true), kernel, false);
}

QImage heroTextureForTheme(const QImage& texture, bool dark) {
  if (!dark || texture.isNull())
    return texture;
  // The dark theme gets the inverted and blurred picture; the light theme uses it unchanged.
  return gaussianBlurred(invertedColors(texture), kHeroTextureDarkSigma);
}

QImage heroTextureLayer(const QImage& themedTexture) {
  // A picture that failed to load yields a null layer, and paintHeroBackdrop() then leaves the
  // texture out.
  if (themedTexture.isNull())
    return {};
  // The picture at its laid-out size, cut by the mask (destination-in).
  const QSizeF size(kHeroTextureWidth, kHeroTextureHeight);
  QImage layer(size.toSize(), QImage::Format_ARGB32_Premultiplied);
  layer.fill(Qt::transparent);
  QPainter painter(&layer);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRectF(QPointF(0, 0), size), themedTexture);
  // This mode multiplies what is already painted by the mask's alpha, so the mask's black adds no
  // colour.
  painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
  painter.fillRect(QRectF(QPointF(0, 0), size), heroTextureMask(QRectF(QPointF(0, 0), size)));
  return layer;
}

void paintHeroBackdrop(QPainter& painter, const QRectF& page, const OrvaneColors& colors, bool dark,
                       const QImage& layer) {
  painter.save();
  painter.fillRect(page, colors.heroCanvas);

  painter.save();
  // The clip is set before the glow's transform, so it stays the plain page rectangle.
  painter.setClipRect(page);
  QRectF glowArea = page;
  if (const auto transform = heroGlowTransform(page)) {
    // Combining keeps the painter's earlier transform, such as the shift made by
    // HeroBackdrop::paintArea().
    painter.setTransform(*transform, true);
    // The stretched glow must still cover the whole page.
    glowArea = transform->inverted().mapRect(page);
  }
  painter.fillRect(glowArea, heroGlowGradient(colors.heroGlow, page));
  painter.restore();

  if (!layer.isNull()) {
    // The texture hangs over the page's right and top edges, and the clip cuts off the excess.
    const QPointF topLeft(page.right() + kHeroTextureBeyondRight - kHeroTextureWidth,
                          page.top() - kHeroTextureAbove);
    painter.save();
    painter.setClipRect(page);
    painter.setOpacity(dark ? kTextureOpacityDark : kTextureOpacityLight);
    // On the opaque canvas, Screen can only lighten and Multiply can only darken, which suits a
    // dark and a light page respectively.
    painter.setCompositionMode(dark ? QPainter::CompositionMode_Screen
                                    : QPainter::CompositionMode_Multiply);
    painter.drawImage(topLeft, layer);
    painter.restore();
  }

  const QRectF fade(page.left(), page.bottom() - kHeroBottomFadeHeight, page.width(),
                    kHeroBottomFadeHeight);
  QLinearGradient bottom(fade.topLeft(), fade.bottomLeft());
  QColor clear = colors.heroCanvas;
  clear.setAlpha(0);
  bottom.setColorAt(0, clear);
  // From 0.8 of the fade's height down, the canvas colour covers the glow and texture completely,
  // so this step must come last.
  bottom.setColorAt(kBottomFadeStop, colors.heroCanvas);
  bottom.setColorAt(1, colors.heroCanvas);
  painter.fillRect(fade, bottom);
  painter.restore();
}

qreal mascotFloatOffset(qreal t) {
  // The wave rises from 0 to 1 in the first half and falls back in the second, so the cycle closes
  // without a jump. At t 0.25 and 0.75 it is 0.5, and the symmetric curve gives half the rise; the
  // sign is negative because y grows downwards.
  const qreal wave = std::clamp(t <= 0.5 ? 2 * t : 2 - 2 * t, 0.0, 1.0);
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(0.37, 0.0), QPointF(0.63, 1.0), QPointF(1, 1));
  return curve.valueForProgress(wave) * -kMascotFloatRise;
}

qreal mascotEyeOpenness(qreal t) {
  constexpr qreal closeStart = 0.36666667;
  constexpr qreal closed = 0.39333333;
  constexpr qreal openStart = 0.41;
  constexpr qreal openEnd = 0.46;
  constexpr qreal shut = 0.16;
  if (t < closeStart || t > openEnd)
    return 1;
  // The lids close linearly to 0.16, hold there, then open more slowly. Halfway through closing,
  // at t 0.38, the result is 1 - 0.42 = 0.58; halfway through opening, at 0.435, it is 0.58 again.
  if (t < closed)
    return 1 - (t - closeStart) * (1 - shut) / 0.02666666;
  if (t < openStart)
    return shut;
  return (t - openStart) * (1 - shut) / 0.05 + shut;
}

std::vector<MascotFrame> mascotFrames(qreal pixelsPerUnit) {
  // Rounded poses as whole steps, so that equal poses compare equal.
  const qreal eyePixels = (kEyeBottom - kEyeTop) * pixelsPerUnit;
  const auto steps = [](qreal pixels) { return std::lround(pixels / kMascotStepPixels); };
  std::vector<MascotFrame> frames;
  // Real step counts are not negative, so -1 forces a frame at time 0. Mascot relies on this: its
  // list is not empty and its lookup has a frame from the start of the cycle.
  long lastRise = -1;
  long lastEye = -1;
  for (int at = 0; at < kMascotCycleMs; at += kMascotFrameMs) {
    const qreal t = qreal(at) / kMascotCycleMs;
    const long rise = steps(-mascotFloatOffset(t) * pixelsPerUnit);
    // Counted from open, so that open eyes are painted exactly as at rest.
    const long eye = steps((1 - mascotEyeOpenness(t)) * eyePixels);
    // A sample that rounds to the same pose adds no frame, so the previous one lasts longer and
    // the alarm sleeps through it.
    if (rise == lastRise && eye == lastEye)
      continue;
    lastRise = rise;
    lastEye = eye;
    // Rounding up may exceed the eye's height, hence the floor of 0. A scale of zero, as for a
    // view without height, yields open eyes and no offset instead of a division by zero.
    const qreal openness =
        eyePixels > 0 ? std::max<qreal>(0, 1 - eye * kMascotStepPixels / eyePixels) : 1;
    const qreal offset = pixelsPerUnit > 0 ? -rise * kMascotStepPixels / pixelsPerUnit : 0;
    frames.push_back(MascotFrame{at, offset, openness});
  }
  return frames;
}

void paintMascot(QPainter& painter, const QSizeF& size, const MascotPose& pose) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  // Points are shifted first and scaled afterwards. The two factors are independent, so a size
  // with other proportions stretches the figure.
  painter.scale(size.width() / kMascotDesignWidth, size.height() / kMascotDesignHeight);
  painter.translate(kDesignShiftX, kDesignShiftY);
  painter.setBrush(pose.body);
  for (const QPolygonF* part : {&bodyMain(), &bodySecond(), &bodyThird(), &bodyFourth()})
    painter.drawPolygon(*part);
  // The inner save confines the float offset to the block; body and eyes stay in place.
  painter.save();
  painter.translate(0, pose.floatOffset);
  painter.drawPolygon(floatingBlock());
  painter.restore();
  painter.setBrush(pose.eye);
  // The eyes shrink towards their middle line: at openness 0.16 the top moves from 522 to 553.5
  // and the bottom from 597 to 565.5.
  painter.translate(0, kEyeLine);
  painter.scale(1, pose.eyeOpenness);
  painter.translate(0, -kEyeLine);
  painter.drawPolygon(leftEye());
  painter.drawPolygon(rightEye());
  painter.restore();
}

}  // namespace orvane
