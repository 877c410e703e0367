#pragma once

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QRadialGradient>
#include <QRectF>
#include <QTransform>
#include <optional>
#include <vector>

// The home page's two decorations as painting functions: the hero backdrop (page colour,
// glow, texture, bottom fade) and the blocky mascot.

namespace orvane {

struct OrvaneColors;

// The texture's place relative to the page's top right corner, and its size.
inline constexpr qreal kHeroTextureAbove = 120;
inline constexpr qreal kHeroTextureBeyondRight = 80;
inline constexpr qreal kHeroTextureWidth = 760;
inline constexpr qreal kHeroTextureHeight = 858.542372881356;
inline constexpr qreal kHeroBottomFadeHeight = 320;
// The texture's blur in the dark theme.
inline constexpr qreal kHeroTextureDarkSigma = 0.6;

// The glow: the colour at the centre, transparent from 70 % of the radius on.
QRadialGradient heroGlowGradient(const QColor& color, const QRectF& bounds);
// Stretches the glow into an ellipse about its centre; none when the shortest side is 0.
std::optional<QTransform> heroGlowTransform(const QRectF& bounds);
// The texture's fade: opaque at the top right, transparent towards the bottom left.
QLinearGradient heroTextureMask(const QRectF& rect);

// Each colour channel becomes 255 minus itself; alpha stays.
QImage invertedColors(const QImage& image);
// A separable Gaussian blur with that sigma in both directions (a sigma of 0 or less copies).
QImage gaussianBlurred(const QImage& image, qreal sigma);
// The texture as the theme draws it: inverted and blurred in the dark theme, as is in light.
QImage heroTextureForTheme(const QImage& texture, bool dark);

// The themed picture at its laid-out size with the mask applied, ready to blend; null for a
// null picture.
QImage heroTextureLayer(const QImage& themedTexture);
// Paints the backdrop into `page`; `layer` is the texture layer (null: no picture).
void paintHeroBackdrop(QPainter& painter, const QRectF& page, const OrvaneColors& colors, bool dark,
                       const QImage& layer);

// The mascot's design space and the shift applied before drawing.
inline constexpr qreal kMascotDesignWidth = 950;
inline constexpr qreal kMascotDesignHeight = 870;
// The floating block rises at most this far, in design units.
inline constexpr qreal kMascotFloatRise = 64;

// The floating block's offset (design units, negative is up) for the float cycle at t (0-1).
qreal mascotFloatOffset(qreal t);
// The eyes' openness (0-1) for the blink cycle at t (0-1).
qreal mascotEyeOpenness(qreal t);

// The mascot's two motions share one cycle.
inline constexpr int kMascotCycleMs = 3000;
// The painted motion moves in whole device pixels, at most this often: the figure is drawn of
// blocks, and each step wakes the program.
inline constexpr qreal kMascotStepPixels = 1;
inline constexpr int kMascotFrameMs = 16;

// The pose the mascot is painted in from `atMs` of its cycle on.
struct MascotFrame {
  int atMs = 0;
  qreal floatOffset = 0;
  qreal eyeOpenness = 1;
  bool operator==(const MascotFrame&) const = default;
};
// The moments of one cycle at which the painted figure changes, for a figure drawn at
// `pixelsPerUnit` device pixels per design unit (vertically): the cycle sampled every
// kMascotFrameMs, each pose rounded to kMascotStepPixels, a frame wherever the rounded pose
// differs from the one before. The first frame is at 0, the figure at rest with open eyes.
std::vector<MascotFrame> mascotFrames(qreal pixelsPerUnit);

struct MascotPose {
  QColor body;
  QColor eye;
  qreal floatOffset = 0;
  qreal eyeOpenness = 1;
  bool operator==(const MascotPose&) const = default;
};
// Paints the mascot scaled into `size` (at the painter's origin).
void paintMascot(QPainter& painter, const QSizeF& size, const MascotPose& pose);

}  // namespace orvane
