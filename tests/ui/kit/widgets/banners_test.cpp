// Banner values and what the two banner variants show.
#include <gtest/gtest.h>

#include "tests/support/ui/qt_gui_printers.h"
#include "tests/support/ui/widget_lookup.h"
#include "ui/kit/theme/asset_folder.h"
#include "ui/kit/widgets/orvane_banner.h"

namespace orvane {
namespace {

TEST(BannerInfoTest, EqualityIgnoresTheCallback) {
  const BannerInfo base{BannerStyle::warning, "Microphone", "Allow access", QString("Open"), [] {}};
  BannerInfo otherCallback = base;
  // This callback would end the process if the comparison ever ran it. It also differs from the
  // base's empty lambda, so equality has to come from the other fields.
  otherCallback.onAction = [] { std::abort(); };
  EXPECT_EQ(base, otherCallback);
  // Each call copies the base and alters a single field, so an inequality that fails names the
  // field left out of the comparison. The parameter is generic because every lambda passed in has
  // its own type.
  const auto changed = [&](auto change) {
    BannerInfo copy = base;
    change(copy);
    return copy;
  };
  EXPECT_NE(base, changed([](BannerInfo& b) { b.style = BannerStyle::info; }));
  EXPECT_NE(base, changed([](BannerInfo& b) { b.title = "Other"; }));
  EXPECT_NE(base, changed([](BannerInfo& b) { b.message = "Other"; }));
  EXPECT_NE(base, changed([](BannerInfo& b) { b.actionLabel.reset(); }));
}

// Each test of this fixture runs once for each variant listed in the instantiation below. The
// theme is a fixture member and so outlives the banners made in the test bodies.
class BannerTest : public ::testing::TestWithParam<BannerVariant> {
 protected:
  Theme theme{LumethColorScheme::dark, defaultAssetFolder()};
};

// The first info has a callback but no label and still yields no action, so the label decides.
// Giving the same banner a label through setInfo must then create the action.
TEST_P(BannerTest, WithoutAnActionLabelThereIsNoAction) {
  int actions = 0;
  OrvaneBanner banner(
      theme, BannerInfo{BannerStyle::info, "Title", "Message", {}, [&] { ++actions; }}, GetParam());
  EXPECT_EQ(banner.action(), nullptr);
  banner.setInfo(
      BannerInfo{BannerStyle::info, "Title", "Message", QString("Fix"), [&] { ++actions; }});
  // This one has to stop the test, because the next lines use the pointer.
  ASSERT_NE(banner.action(), nullptr);
  EXPECT_EQ(banner.action()->accessibleName(), "Fix");
  test::click(banner.action());
  EXPECT_EQ(actions, 1);
}

// Read as rich text, the tags would vanish from the title; read as a mnemonic, the ampersand would
// vanish from the message.
TEST_P(BannerTest, TextsShowAsTyped) {
  OrvaneBanner banner(theme, BannerInfo{BannerStyle::warning, "<b>Title</b>", "a & b", {}, {}},
                      GetParam());
  EXPECT_TRUE(banner.shownText().contains("<b>Title</b>"));
  EXPECT_TRUE(banner.shownText().contains("a & b"));
}

INSTANTIATE_TEST_SUITE_P(Variants, BannerTest,
                         ::testing::Values(BannerVariant::inlineBox, BannerVariant::hero),
                         [](const ::testing::TestParamInfo<BannerVariant>& info) {
                           // The returned text ends the test's name, as in
                           // Variants/BannerTest.TextsShowAsTyped/hero, and may hold only letters,
                           // digits and underscores.
                           return info.param == BannerVariant::hero ? "hero" : "inlineBox";
                         });

TEST(InlineBannerTest, ToneFollowsTheStyle) {
  Theme theme(LumethColorScheme::light, defaultAssetFolder());
  OrvaneBanner info(theme, BannerInfo{BannerStyle::info, "T", "M", {}, {}},
                    BannerVariant::inlineBox);
  EXPECT_EQ(info.shownIcon(), "info.circle.fill");
  // The tone is compared with the theme's own colour, so a change of palette does not break the
  // test.
  EXPECT_EQ(info.toneColor(), theme.colors().accent);
  OrvaneBanner warning(theme, BannerInfo{BannerStyle::warning, "T", "M", {}, {}},
                       BannerVariant::inlineBox);
  EXPECT_EQ(warning.shownIcon(), "exclamationmark.triangle.fill");
  EXPECT_EQ(warning.toneColor(), theme.colors().warning);
}

}  // namespace
}  // namespace orvane
