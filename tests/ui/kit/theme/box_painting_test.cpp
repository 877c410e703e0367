// Surfaces: borders drawn inside the shape, and the blur of painted shadows.
#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>
#include <numeric>

#include "tests/support/ui/qt_gui_printers.h"
#include "ui/kit/theme/box_painting.h"

namespace orvane {
namespace {

QImage paint(const BoxStyle& style, ShadowCache* shadows = nullptr) {
  QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  paintBox(painter, QRectF(10, 10, 20, 20), style, shadows);
  return image;
}

TEST(BoxPaintingTest, BorderLiesInsideTheShape) {
  for (const bool continuous : {false, true}) {
    const QImage image = paint(BoxStyle{Qt::white, 4, continuous, Qt::red, 1, {}});
    // Along the middle of the left edge: nothing outside, the border on the edge's pixel,
    // the fill inside.
    EXPECT_EQ(image.pixelColor(9, 20).alpha(), 0) << continuous;
    EXPECT_EQ(image.pixelColor(10, 20), QColor(Qt::red)) << continuous;
    EXPECT_EQ(image.pixelColor(11, 20), QColor(Qt::white)) << continuous;
  }
}

TEST(BoxPaintingTest, ContinuousCornersAreTighterThanCircularOnes) {
  const QImage circular = paint(BoxStyle{Qt::black, 8, false, {}, 0, {}});
  const QImage continuous = paint(BoxStyle{Qt::black, 8, true, {}, 0, {}});
  // One pixel in from the corner along the diagonal: outside the circular arc, inside the
  // continuous curve, which leaves the edges later but bends harder.
  EXPECT_LT(circular.pixelColor(11, 11).alpha(), 32);
  EXPECT_GT(continuous.pixelColor(11, 11).alpha(), 192);
}

TEST(BoxPaintingTest, ShadowsReachBeyondTheBoxOnTheirOffsetSide) {
  ShadowCache cache;
  const BoxShadow shadow{QPointF(0, 4), 6, 0, QColor(0, 0, 0, 200)};
  const QImage image = paint(BoxStyle{Qt::transparent, 4, true, {}, 0, {shadow}}, &cache);
  EXPECT_GT(image.pixelColor(20, 33).alpha(), image.pixelColor(20, 7).alpha());
  EXPECT_GT(image.pixelColor(20, 33).alpha(), 0);
  const QMarginsF extent = ShadowCache::extent(shadow);
  EXPECT_GT(extent.bottom(), extent.top());
}

TEST(BoxPaintingTest, GaussianBlurKeepsMassAndSymmetry) {
  QImage image(41, 41, QImage::Format_Alpha8);
  image.fill(0);
  for (int y = 18; y <= 22; ++y)
    for (int x = 18; x <= 22; ++x)
      image.scanLine(y)[x] = 255;
  const auto mass = [](const QImage& img) {
    long total = 0;
    for (int y = 0; y < img.height(); ++y)
      total = std::accumulate(img.constScanLine(y), img.constScanLine(y) + img.width(), total);
    return total;
  };
  const long before = mass(image);
  gaussianBlurAlpha(image, 3);
  EXPECT_NEAR(double(mass(image)), double(before), before * 0.03);
  EXPECT_EQ(image.constScanLine(20)[14], image.constScanLine(20)[26]);
  EXPECT_EQ(image.constScanLine(14)[20], image.constScanLine(26)[20]);
  EXPECT_LT(image.constScanLine(20)[20], 255);
  EXPECT_GT(image.constScanLine(20)[14], 0);
}

}  // namespace
}  // namespace orvane
