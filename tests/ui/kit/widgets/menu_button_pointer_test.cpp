// The menu button driven by the X server's own pointer (XTest): the press on the face opens
// the popup while the button is still down, and the release is delivered to the popup.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>

#include "ui/kit/theme/asset_folder.h"
#include "ui/kit/widgets/orvane_menu_button.h"

// Last: Xlib defines macros (None, Bool, Status) that Qt's headers use as names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace orvane {
namespace {

constexpr int kWaitMs = 5000;

class MenuButtonPointerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    display = x11 ? x11->display() : nullptr;
    int event = 0, error = 0, major = 0, minor = 0;
    if (!display || !XTestQueryExtension(display, &event, &error, &major, &minor))
      GTEST_SKIP() << "needs the X display with the XTest extension";
    button = new OrvaneMenuButton<QString>(
        theme,
        {OrvaneMenuOption<QString>{"en", "English", true},
         OrvaneMenuOption<QString>{"zh", "简体中文"}, OrvaneMenuSeparator{},
         OrvaneMenuOption<QString>{"fn", "Fn", false, false},
         OrvaneMenuOption<QString>{"off", "Off"}},
        new OrvanePickerChrome(theme, "English"),
        [this](const QString& value) { chosen.append(value); }, &window);
    button->move(40, 40);
    window.resize(480, 400);
    window.move(0, 0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  void TearDown() override {
    if (display)
      buttonEvent(false);  // never leave the pointer's button down for the next test
  }

  void moveTo(QPoint global) {
    XTestFakeMotionEvent(display, -1, global.x(), global.y(), CurrentTime);
    XFlush(display);
  }
  void buttonEvent(bool down) {
    XTestFakeButtonEvent(display, 1, down ? True : False, CurrentTime);
    XFlush(display);
  }
  QPoint rowCentre(int row) const {
    return button->popup()->mapToGlobal(button->popup()->rowRect(row).center());
  }
  // Moves over an enabled row of the open popup and waits until the popup highlights it: the
  // X server delivers events in order, so everything sent before has been handled too.
  void moveOverOption(int row) {
    moveTo(rowCentre(row));
    MenuPopup* popup = button->popup();
    EXPECT_TRUE(QTest::qWaitFor([&] { return popup->highlighted() == row; }, kWaitMs)) << row;
  }
  void pressFace() {
    moveTo(button->mapToGlobal(QPoint(20, 20)));
    buttonEvent(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->isOpen(); }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(button->popup()));
  }

  Display* display = nullptr;
  Theme theme{LumethColorScheme::light, defaultAssetFolder()};
  QWidget window;
  OrvaneMenuButton<QString>* button = nullptr;
  QStringList chosen;
};

TEST_F(MenuButtonPointerTest, PressDragAndReleaseChoosesWithoutAnotherClick) {
  pressFace();
  moveOverOption(1);
  buttonEvent(false);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !chosen.isEmpty(); }, kWaitMs));
  EXPECT_EQ(chosen, QStringList{"zh"});
  EXPECT_FALSE(button->isOpen());
}

TEST_F(MenuButtonPointerTest, ReleasesOverTheFaceOrADisabledRowLeaveItOpen) {
  const struct {
    const char* where;
    bool onFace;
  } cases[] = {{"the face", true}, {"the disabled row", false}};
  for (const auto& c : cases) {
    chosen.clear();
    pressFace();
    if (!c.onFace)
      moveTo(rowCentre(3));
    buttonEvent(false);
    moveOverOption(4);
    EXPECT_TRUE(button->isOpen()) << c.where;
    EXPECT_TRUE(chosen.isEmpty()) << c.where;
    // Then a click on an option chooses it.
    buttonEvent(true);
    buttonEvent(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !chosen.isEmpty(); }, kWaitMs)) << c.where;
    EXPECT_EQ(chosen, QStringList{"off"}) << c.where;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !button->isOpen(); }, kWaitMs));
  }
}

}  // namespace
}  // namespace orvane
