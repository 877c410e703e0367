// The menu button: press, drag and release; clicks; what chooses nothing.
#include <gtest/gtest.h>
#include <QAccessible>
#include <QTest>

#include "tests/support/ui/qt_gui_printers.h"
#include "tests/support/ui/widget_lookup.h"
#include "ui/kit/theme/asset_folder.h"
#include "ui/kit/widgets/orvane_menu_button.h"

namespace orvane {
namespace {

// The tests address the popup's rows by index, and the separator counts as one: 0 and 1 are the
// enabled languages, 2 the separator, 3 the disabled option and 4 the last enabled one. Inserting
// an entry in the constructor shifts the numbers used in the tests. The theme is declared before
// the window, so it outlives the window and the button that is its child.
class MenuButtonTest : public ::testing::Test {
 protected:
  MenuButtonTest() {
    button = new OrvaneMenuButton<QString>(
        theme,
        {OrvaneMenuOption<QString>{"en", "English", true},
         OrvaneMenuOption<QString>{"zh", "简体中文"}, OrvaneMenuSeparator{},
         OrvaneMenuOption<QString>{"fr", "Français", false, false},
         OrvaneMenuOption<QString>{"de", "Deutsch"}},
        new OrvanePickerChrome(theme, "English"),
        [this](const QString& value) { chosen.append(value); }, &window);
    button->setSemantics("Language", "English");
    button->move(20, 20);
    QObject::connect(button, &MenuButtonBase::popupOpened, [this] { ++opened; });
    window.resize(400, 300);
    window.show();
    // The asserting form returns from the function, which a constructor does not allow, so a
    // failure here is recorded and the test goes on.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  // Only the press is sent, and the tests expect the popup to be open as soon as it returns. The
  // release is left to releaseAt.
  void pressFace() { QTest::mousePress(button, Qt::LeftButton, {}, QPoint(20, 20)); }
  // A release at a point of the popup, delivered as the window system delivers it.
  void releaseAt(QPoint inPopup) {
    // A failed assertion leaves only this helper, not the test that called it.
    MenuPopup* popup = button->popup();
    ASSERT_NE(popup, nullptr);
    // The press went to the button but the release goes to the popup, so the point is in the
    // popup's own coordinates.
    QTest::mouseRelease(popup, Qt::LeftButton, {}, inPopup);
  }
  // The popup must be open, as its pointer is used unchecked.
  QPoint rowCentre(int row) const { return button->popup()->rowRect(row).center(); }

  Theme theme{LumethColorScheme::light, defaultAssetFolder()};
  QWidget window;
  OrvaneMenuButton<QString>* button;
  QStringList chosen;
  int opened = 0;
};

TEST_F(MenuButtonTest, PressDragAndReleaseChooses) {
  pressFace();
  ASSERT_TRUE(button->isOpen());
  EXPECT_EQ(button->popup()->accessibleName(), "Language");
  releaseAt(rowCentre(1));
  EXPECT_EQ(chosen, QStringList{"zh"});
  EXPECT_FALSE(button->isOpen());
}

TEST_F(MenuButtonTest, ReleasingOverNothingChoosableKeepsItOpen) {
  pressFace();
  for (const int row : {2, 3}) {  // the separator, the disabled option
    releaseAt(rowCentre(row));
    EXPECT_TRUE(button->isOpen()) << row;
  }
  // A click on the face leaves it open too; then a click on an option chooses.
  EXPECT_TRUE(chosen.isEmpty());
  // Press and release both go to the popup here, which makes a full click on the option rather
  // than the end of a drag.
  QTest::mousePress(button->popup(), Qt::LeftButton, {}, rowCentre(4));
  releaseAt(rowCentre(4));
  EXPECT_EQ(chosen, QStringList{"de"});
}

TEST_F(MenuButtonTest, NoSecondPopupWhileOpen) {
  pressFace();
  MenuPopup* first = button->popup();
  button->open();
  EXPECT_EQ(button->popup(), first);
  // A press on the face through the window system: the open popup takes it and closes.
  const QPoint face = button->mapTo(&window, QPoint(20, 20));
  // Sending the events to the native window instead of the button lets Qt decide who receives them
  // while a popup is open. The count must stay at 1, so the press that closes the popup may not
  // open it again.
  QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, face);
  QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, face);
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(chosen.isEmpty());
}

TEST_F(MenuButtonTest, RowEdgesDecide) {
  const struct {
    const char* where;
    int dy;
    bool chooses;
  } cases[] = {{"1 inside the top edge", 0, true}, {"1 outside the top edge", -1, false}};
  for (const auto& c : cases) {
    chosen.clear();
    // A choice closes the popup and a miss leaves it open, so it is opened again only after a case
    // that chose something.
    if (!button->isOpen())
      pressFace();
    const QRect first = button->popup()->rowRect(0);
    releaseAt(QPoint(first.center().x(), first.top() + c.dy));
    EXPECT_EQ(!chosen.isEmpty(), c.chooses) << c.where;
  }
  // The bottom edge of the last row.
  chosen.clear();
  if (!button->isOpen())
    pressFace();
  // QRect's bottom is the last pixel inside: a row at top 100 with height 30 has bottom 129, and
  // 130 is already outside. The miss is tried first because it keeps the popup open for the hit.
  const QRect last = button->popup()->rowRect(4);
  releaseAt(QPoint(last.center().x(), last.bottom() + 1));
  EXPECT_TRUE(chosen.isEmpty());
  releaseAt(QPoint(last.center().x(), last.bottom()));
  EXPECT_EQ(chosen, QStringList{"de"});
}

TEST_F(MenuButtonTest, TheFaceIsOneAccessibleButton) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->role(), QAccessible::Button);
  // The name and value are the two texts handed to setSemantics in the constructor.
  EXPECT_EQ(accessible->text(QAccessible::Name), "Language");
  EXPECT_EQ(accessible->text(QAccessible::Value), "English");
  EXPECT_FALSE(accessible->state().disabled);
}

}  // namespace
}  // namespace orvane
