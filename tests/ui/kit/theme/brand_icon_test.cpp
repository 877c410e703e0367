// The logo: its asset and the inversion used in the dark scheme.
#include <gtest/gtest.h>

#include "tests/support/ui/qt_gui_printers.h"
#include "ui/kit/theme/asset_folder.h"
#include "ui/kit/widgets/brand_icon.h"

namespace orvane {
namespace {

TEST(BrandIconTest, InversionKeepsAlpha) {
  QImage image(2, 1, QImage::Format_ARGB32);
  image.setPixelColor(0, 0, QColor(10, 20, 30, 128));
  image.setPixelColor(1, 0, QColor(255, 255, 255, 0));
  const QImage inverted =
      invertedKeepingAlpha(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
  const QColor first = inverted.pixelColor(0, 0);
  // Colours invert as 255 minus the channel, so 10, 20, 30 become 245, 235, 225 while alpha stays
  // 128. The tolerance of 2 absorbs the rounding of premultiplied storage at half opacity.
  EXPECT_EQ(first.alpha(), 128);
  EXPECT_NEAR(first.red(), 245, 2);
  EXPECT_NEAR(first.green(), 235, 2);
  EXPECT_NEAR(first.blue(), 225, 2);
  // A fully transparent pixel must stay so, or the logo would gain a visible background.
  EXPECT_EQ(inverted.pixelColor(1, 0).alpha(), 0);
}

TEST(BrandIconTest, LoadsTheBrandImagesOfTheAssetFolder) {
  Theme theme(LumethColorScheme::light, defaultAssetFolder());
  // Each image must load from the real asset folder.
  for (const char* asset : {BrandIcon::kConsoleLogo, BrandIcon::kBrandMark}) {
    BrandIcon icon(theme, 36, asset);
    EXPECT_TRUE(icon.hasImage()) << asset;
    EXPECT_EQ(icon.size(), QSize(36, 36));
    EXPECT_EQ(icon.accessibleName(), "Orvane");
  }
}

}  // namespace
}  // namespace orvane
