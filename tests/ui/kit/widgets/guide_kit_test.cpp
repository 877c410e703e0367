// The onboarding visual kit: guide buttons and keys, key caps and the step viewport.
#include <gtest/gtest.h>
#include <QTest>

#include "tests/support/ui/qt_gui_printers.h"
#include "tests/support/ui/widget_lookup.h"
#include "ui/features/onboarding/guide_button.h"
#include "ui/features/onboarding/guide_key_caps.h"
#include "ui/features/onboarding/guide_page_viewport.h"
#include "ui/kit/theme/asset_folder.h"

namespace orvane {
namespace {

// A test may switch the scheme of this theme, since the next test gets a new fixture that starts
// dark again.
class GuideKitTest : public ::testing::Test {
 protected:
  Theme theme{LumethColorScheme::dark, defaultAssetFolder()};
};

TEST_F(GuideKitTest, ADisabledButtonIsSkippedAndIgnoresEverything) {
  QStringList runs;
  QWidget window;
  auto* back = new GuideButton(
      theme, "Back", [&] { runs.append("back"); }, GuideButtonKind::secondary, false, &window);
  // The empty action is what makes this button the disabled one. The other two log their name, so
  // the list shows both which button ran and in what order.
  auto* skip = new GuideButton(theme, "Skip", {}, GuideButtonKind::ghost, false, &window);
  auto* next = new GuideButton(
      theme, "Next", [&] { runs.append("next"); }, GuideButtonKind::primary, true, &window);
  skip->move(100, 0);
  next->move(200, 0);
  window.resize(400, 80);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Keyboard focus and Tab need an active window, so it is shown, exposed and activated before any
  // focus is set.
  QApplication::setActiveWindow(&window);

  back->setFocus(Qt::OtherFocusReason);
  ASSERT_TRUE(back->hasFocus());
  // Tab starts from the first button and must pass over the middle one to reach the last.
  QTest::keyClick(&window, Qt::Key_Tab);
  EXPECT_TRUE(next->hasFocus());

  test::clickInWindow(&window, skip->geometry().center());
  // The keys are sent straight to the button, because Tab would not bring the focus to it.
  for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return})
    QTest::keyClick(skip, key);
  EXPECT_TRUE(runs.isEmpty());
  EXPECT_EQ(skip->opacity(), 0.5);

  for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return})
    QTest::keyClick(next, key);
  test::clickInWindow(&window, back->geometry().center());
  // Two keys on one button and a click on the other give three entries. Nothing came from the
  // earlier attempts on the disabled button.
  EXPECT_EQ(runs, (QStringList{"next", "next", "back"}));

  // Gaining an action makes it focusable.
  skip->setAction([&] { runs.append("skip"); });
  EXPECT_EQ(skip->focusPolicy(), Qt::StrongFocus);
}

TEST_F(GuideKitTest, ButtonsRecolourWithTheAppearance) {
  GuideButton next(theme, "Next", [] {});
  // The colour is copied before the switch. The same button must then report new colours without
  // being rebuilt.
  const QColor darkFill = next.fillColor();
  theme.setColorScheme(LumethColorScheme::light);
  EXPECT_NE(next.fillColor(), darkFill);
  EXPECT_EQ(next.fillColor(), GuideStyle{false}.foreground());
  EXPECT_EQ(next.labelColor(), GuideStyle{false}.inverseText());
}

TEST_F(GuideKitTest, KeyCapsWithoutLabelsDrawNothing) {
  GuideKeyCaps empty(theme, {});
  EXPECT_EQ(empty.sizeHint(), QSize(0, 0));
  EXPECT_TRUE(empty.findChildren<QWidget*>().isEmpty());
  GuideKeyCaps caps(theme, {"Ctrl", "Shift", "Space"});
  // Joining n labels takes 2n - 1 widgets, here 3 + 2. The search descends into children, so a cap
  // with child widgets of its own would raise the count.
  EXPECT_EQ(caps.findChildren<QWidget*>().size(), 5);  // three caps and two "+"
  EXPECT_EQ(caps.accessibleName(), "Ctrl + Shift + Space");
}

TEST_F(GuideKitTest, ViewportMinimumStepHeight) {
  // The minimum is the viewport height less 32, never below zero: 600 gives 568, 32 gives exactly
  // 0, and 20 gives 0 instead of -12.
  const struct {
    int height;
    int minimum;
  } cases[] = {{600, 568}, {32, 0}, {20, 0}};
  for (const auto& c : cases) {
    GuidePageViewport viewport(new QWidget, true);
    viewport.resize(400, c.height);
    viewport.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewport));
    EXPECT_EQ(viewport.minimumStepHeight(), c.minimum) << c.height;
  }
}

}  // namespace
}  // namespace orvane
