// The interaction base: hover, press, tap, cursor and accessibility, with and without a
// handler.
#include <gtest/gtest.h>
#include <QAccessible>
#include <QMouseEvent>
#include <QTest>

#include "tests/support/ui/qt_gui_printers.h"
#include "tests/support/ui/widget_lookup.h"
#include "ui/kit/theme/asset_folder.h"
#include "ui/kit/widgets/hover_pressable.h"

namespace orvane {
namespace {

using test::hover;
using test::unhover;

// Each test starts with a pressable that has no handler and opts in through setHandler, which
// counts taps. Mouse input goes straight to the widget, so the tests need neither a visible window
// nor a real pointer.
class HoverPressableTest : public ::testing::Test {
 protected:
  // The size fixes the meaning of the points used below: {50, 20} is the centre, and {150, 20}
  // lies 50 pixels beyond the right edge.
  HoverPressableTest() { pressable.resize(100, 40); }

  void setHandler() {
    pressable.setOnTap([this] { ++taps; });
  }
  void press(QPoint at = {50, 20}) { QTest::mousePress(&pressable, Qt::LeftButton, {}, at); }
  // A move has no button of its own, so the event names NoButton as the one that changed and
  // LeftButton as the one still held, which makes it a drag. sendEvent delivers it before
  // returning, so the state can be checked on the next line.
  void move(QPoint to) {
    QMouseEvent event(QEvent::MouseMove, QPointF(to), pressable.mapToGlobal(QPointF(to)),
                      Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&pressable, &event);
  }
  void release(QPoint at = {50, 20}) { QTest::mouseRelease(&pressable, Qt::LeftButton, {}, at); }

  Theme theme{LumethColorScheme::light, defaultAssetFolder()};
  // Declared after the theme it is built with, so it is destroyed first.
  HoverPressable pressable{theme};
  int taps = 0;
};

TEST_F(HoverPressableTest, WithoutAHandlerItIsAnInertDisabledButton) {
  pressable.setSemanticLabel("Save");
  hover(&pressable);
  // The pointer is tracked even without a handler, but state() does not report it as hover.
  EXPECT_TRUE(pressable.pointerInside());
  EXPECT_EQ(pressable.state(), HoverPressable::State{});
  press();
  EXPECT_EQ(pressable.state(), HoverPressable::State{});
  EXPECT_EQ(pressable.contentScale(), 1.0);
  release();
  EXPECT_EQ(taps, 0);
  EXPECT_FALSE(pressable.testAttribute(Qt::WA_SetCursor));

  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&pressable);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->role(), QAccessible::Button);
  EXPECT_TRUE(accessible->state().disabled);
  EXPECT_EQ(accessible->text(QAccessible::Name), "Save");
  EXPECT_TRUE(accessible->actionInterface()->actionNames().isEmpty());
}

// An empty function counts as no handler, so passing one undoes setHandler and disables the
// widget.
TEST_F(HoverPressableTest, RemovingTheHandlerDisablesIt) {
  setHandler();
  pressable.setOnTap({});
  test::click(&pressable);
  EXPECT_EQ(taps, 0);
  EXPECT_FALSE(pressable.isEnabled());
}

TEST_F(HoverPressableTest, HoverPressAndTap) {
  setHandler();
  pressable.setTapCursor(Qt::PointingHandCursor);
  EXPECT_EQ(pressable.cursor().shape(), Qt::PointingHandCursor);
  hover(&pressable);
  EXPECT_EQ(pressable.state(), (HoverPressable::State{true, false}));
  press();
  EXPECT_EQ(pressable.state(), (HoverPressable::State{true, true}));
  EXPECT_DOUBLE_EQ(pressable.contentScale(), HoverPressable::kDefaultPressedScale);
  // The press alone runs nothing; the handler runs on the release.
  EXPECT_EQ(taps, 0);
  release();
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(pressable.state(), (HoverPressable::State{true, false}));
  EXPECT_EQ(pressable.contentScale(), 1.0);
  unhover(&pressable);
  EXPECT_EQ(pressable.state(), HoverPressable::State{});
}

TEST_F(HoverPressableTest, DraggingOffCancelsTheTap) {
  setHandler();
  // Released outside, or back inside after leaving: either way the tap was cancelled.
  for (const QPoint releaseAt : {QPoint(150, 20), QPoint(50, 20)}) {
    press();
    move({150, 20});
    EXPECT_FALSE(pressable.state().pressed);
    // Coming back inside does not arm the press again. taps is not reset between the two passes,
    // so it must stay 0 through both.
    move({50, 20});
    release(releaseAt);
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(pressable.contentScale(), 1.0);
  }
}

TEST_F(HoverPressableTest, PressScaleIsConfigurable) {
  setHandler();
  // A scale of 1.0 removes the shrinking only; the pressed state is still reported.
  pressable.setPressedScale(1.0);
  press();
  EXPECT_EQ(pressable.contentScale(), 1.0);
  EXPECT_TRUE(pressable.state().pressed);
}

TEST_F(HoverPressableTest, GainingAHandlerUnderThePointerShowsHover) {
  hover(&pressable);
  EXPECT_FALSE(pressable.state().hovered);
  // No new enter event is sent here, so the hover has to come from the pointer position remembered
  // before the handler was set.
  setHandler();
  EXPECT_TRUE(pressable.state().hovered);
}

TEST_F(HoverPressableTest, AccessiblePressRunsTheHandler) {
  setHandler();
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&pressable);
  ASSERT_NE(accessible, nullptr);
  EXPECT_FALSE(accessible->state().disabled);
  // The action reaches the handler without any mouse event, and must run it once.
  accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(taps, 1);
}

TEST_F(HoverPressableTest, ADisabledParentDisablesItWithoutChangingItsLook) {
  QWidget parent;
  pressable.setParent(&parent);
  setHandler();
  parent.setEnabled(false);
  // Having a handler and being enabled are separate here: the handler survives the parent's
  // disabling, and so the click after re-enabling works without setting it again.
  EXPECT_TRUE(pressable.hasTapHandler());
  hover(&pressable);
  EXPECT_EQ(pressable.state(), HoverPressable::State{});
  test::click(&pressable);
  EXPECT_EQ(taps, 0);
  EXPECT_TRUE(QAccessible::queryAccessibleInterface(&pressable)->state().disabled);
  parent.setEnabled(true);
  test::click(&pressable);
  EXPECT_EQ(taps, 1);
  // A QObject deletes its children, and pressable is a member of the fixture, not a heap object.
  // It must be detached before parent goes out of scope, or it would be destroyed twice.
  pressable.setParent(nullptr);
}

}  // namespace
}  // namespace orvane
