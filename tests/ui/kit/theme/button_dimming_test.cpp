// Every kind of button dims exactly when it cannot act: without a press handler it is
// switched off, ignores a click, is announced as disabled and is painted at its kind's
// disabled opacity; with one it does all of that the other way round.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QImage>
#include <algorithm>
#include <functional>
#include <memory>

#include "tests/support/ui/widget_lookup.h"
#include "ui/features/login/google_sign_in_button.h"
#include "ui/features/onboarding/guide_button.h"
#include "ui/kit/theme/asset_folder.h"
#include "ui/kit/widgets/orvane_ghost_button.h"
#include "ui/kit/widgets/orvane_icon_button.h"
#include "ui/kit/widgets/orvane_primary_button.h"
#include "ui/kit/widgets/orvane_secondary_button.h"

namespace orvane {
namespace {

using Make = std::function<std::unique_ptr<HoverPressable>(const Theme&, std::function<void()>)>;

struct ButtonKind {
  const char* name;
  Make make;
  // The opacity the kind is painted at without a handler.
  qreal disabledOpacity;
};

void PrintTo(const ButtonKind& kind, std::ostream* out) {
  *out << kind.name;
}

// The button painted over a transparent background.
QImage painted(QWidget& button) {
  button.resize(button.sizeHint());
  QImage image(button.size(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  button.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

// How opaque `dimmed` is drawn compared with `full`: the median, over the pixels `full` paints
// strongly, of the ratio of their alphas. A layer painted at opacity o has o times the alpha it
// has at full opacity; the median looks past the few pixels where layers overlap.
double opacityRatio(const QImage& dimmed, const QImage& full) {
  std::vector<double> ratios;
  for (int y = 0; y < full.height(); ++y)
    for (int x = 0; x < full.width(); ++x) {
      const int strong = qAlpha(full.pixel(x, y));
      if (strong >= 128)
        ratios.push_back(double(qAlpha(dimmed.pixel(x, y))) / strong);
    }
  if (ratios.empty())
    return -1;
  std::nth_element(ratios.begin(), ratios.begin() + std::ptrdiff_t(ratios.size() / 2),
                   ratios.end());
  return ratios[ratios.size() / 2];
}

bool announcedDisabled(QWidget& button) {
  QAccessibleInterface* node = QAccessible::queryAccessibleInterface(&button);
  return node != nullptr && node->state().disabled;
}

class ButtonDimmingTest : public ::testing::TestWithParam<ButtonKind> {
 protected:
  Theme theme{LumethColorScheme::light, defaultAssetFolder()};
};

TEST_P(ButtonDimmingTest, DimsExactlyWhenItCannotAct) {
  int presses = 0;
  const std::unique_ptr<HoverPressable> able = GetParam().make(theme, [&presses] { ++presses; });
  const std::unique_ptr<HoverPressable> unable = GetParam().make(theme, {});

  EXPECT_TRUE(able->isEnabled());
  EXPECT_FALSE(unable->isEnabled());
  EXPECT_FALSE(announcedDisabled(*able));
  EXPECT_TRUE(announcedDisabled(*unable));
  test::click(unable.get());
  EXPECT_EQ(presses, 0);
  test::click(able.get());
  EXPECT_EQ(presses, 1);

  const QImage full = painted(*able);
  EXPECT_NEAR(opacityRatio(painted(*unable), full), GetParam().disabledOpacity, 0.02);

  // Losing the handler dims it; getting one back brightens it again.
  able->setOnTap({});
  EXPECT_FALSE(able->isEnabled());
  EXPECT_NEAR(opacityRatio(painted(*able), full), GetParam().disabledOpacity, 0.02);
  unable->setOnTap([] {});
  EXPECT_TRUE(unable->isEnabled());
  EXPECT_NEAR(opacityRatio(painted(*unable), full), 1.0, 0.02);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ButtonDimmingTest,
    ::testing::Values(
        ButtonKind{"primary",
                   [](const Theme& t, std::function<void()> on) {
                     return std::make_unique<OrvanePrimaryButton>(t, "Save", std::move(on));
                   },
                   0.35},
        ButtonKind{"secondary",
                   [](const Theme& t, std::function<void()> on) {
                     auto button =
                         std::make_unique<OrvaneSecondaryButton>(t, "Audio", std::move(on));
                     button->setIcon(QStringLiteral("waveform"));
                     return button;
                   },
                   0.4},
        ButtonKind{"ghost",
                   [](const Theme& t, std::function<void()> on) {
                     return std::make_unique<OrvaneGhostButton>(
                         t, "Retranscribe", std::move(on),
                         OrvaneGhostButton::Options{false, false,
                                                    QStringLiteral("arrow.clockwise")});
                   },
                   0.4},
        ButtonKind{"icon",
                   [](const Theme& t, std::function<void()> on) {
                     return std::make_unique<OrvaneIconButton>(t, "trash", std::move(on), "Delete");
                   },
                   0.4},
        ButtonKind{"guidePrimary",
                   [](const Theme& t, std::function<void()> on) {
                     return std::make_unique<GuideButton>(t, "Continue", std::move(on),
                                                          GuideButtonKind::primary, true);
                   },
                   0.5},
        ButtonKind{"guideSecondary",
                   [](const Theme& t, std::function<void()> on) {
                     return std::make_unique<GuideButton>(t, "Check Again", std::move(on),
                                                          GuideButtonKind::secondary);
                   },
                   0.5},
        ButtonKind{"guideGhost",
                   [](const Theme& t, std::function<void()> on) {
                     return std::make_unique<GuideButton>(t, "Continue Anyway", std::move(on),
                                                          GuideButtonKind::ghost);
                   },
                   0.5},
        ButtonKind{"googleSignIn",
                   [](const Theme& t, std::function<void()> on) {
                     return std::make_unique<GoogleSignInButton>(t, "Sign in with Google",
                                                                 std::move(on));
                   },
                   0.4}),
    [](const ::testing::TestParamInfo<ButtonKind>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane
