// What the four buttons show for each state: opacity, border and label colours.
#include <gtest/gtest.h>

#include "tests/support/ui/qt_gui_printers.h"
#include "tests/support/ui/widget_lookup.h"
#include "ui/kit/theme/asset_folder.h"
#include "ui/kit/widgets/orvane_ghost_button.h"
#include "ui/kit/widgets/orvane_icon_button.h"
#include "ui/kit/widgets/orvane_primary_button.h"
#include "ui/kit/widgets/orvane_secondary_button.h"

namespace orvane {
namespace {

// Hidden widgets jump to their targets, so the animated values are read at once.
class ButtonsTest : public ::testing::Test {
 protected:
  // The disabled case hands over an empty std::function, not a callable that does nothing, because
  // a button takes the lack of a callable as being disabled. The enabled case can be a no-op since
  // the tests here hover but do not click.
  static std::function<void()> handler(bool enabled) {
    return enabled ? std::function<void()>([] {}) : std::function<void()>();
  }
  const OrvaneColors& c() const { return theme.colors(); }

  // Each test builds its buttons as locals from this theme, so they are gone before the fixture
  // destroys it.
  Theme theme{LumethColorScheme::dark, defaultAssetFolder()};
};

// The last two rows expect the same 0.35, so hover must not lighten or darken a button that has no
// handler.
TEST_F(ButtonsTest, PrimaryOpacity) {
  const struct {
    bool enabled;
    bool hovered;
    qreal opacity;
  } cases[] = {{true, false, 1.0}, {true, true, 0.9}, {false, false, 0.35}, {false, true, 0.35}};
  for (const auto& row : cases) {
    // A fresh button for each row keeps the hover of one row from leaking into the next.
    OrvanePrimaryButton button(theme, "Start", handler(row.enabled));
    if (row.hovered)
      test::hover(&button);
    EXPECT_DOUBLE_EQ(button.opacity(), row.opacity) << row.enabled << row.hovered;
  }
}

// Both the size hint and the accessible name must follow their setters at once, without the button
// being shown.
TEST_F(ButtonsTest, PrimaryHeightsAndAccessibleLabel) {
  OrvanePrimaryButton button(theme, "Start", handler(true));
  EXPECT_EQ(button.sizeHint().height(), 34);
  button.setLarge(true);
  EXPECT_EQ(button.sizeHint().height(), 46);
  EXPECT_EQ(button.accessibleName(), "Start");
  button.setLabel("Stop");
  EXPECT_EQ(button.accessibleName(), "Stop");
}

TEST_F(ButtonsTest, SecondaryHoverChangesOnlyItsBorder) {
  // The hover colour is a function from palette to colour, not a fixed QColor. Its parameter hides
  // the fixture's c() inside the lambda.
  const ColorRole accent = [](const OrvaneColors& c) { return c.accent; };
  const struct {
    bool hovered;
    bool customHover;
    // A pointer to member names the role, and c().*row.border looks up its colour in the theme
    // under test.
    QColor OrvaneColors::*border;
  } cases[] = {{false, false, &OrvaneColors::lineStrong},
               {true, false, &OrvaneColors::inkMuted},
               {false, true, &OrvaneColors::lineStrong},
               {true, true, &OrvaneColors::accent}};
  for (const auto& row : cases) {
    OrvaneSecondaryButton button(theme, "Cancel", handler(true));
    if (row.customHover)
      button.setHoverBorderColor(accent);
    if (row.hovered)
      test::hover(&button);
    EXPECT_EQ(button.borderColor(), c().*row.border) << row.hovered << row.customHover;
  }
}

// A destructive label turns to danger only under the pointer, while an accent label keeps
// accentStrong whether hovered or not.
TEST_F(ButtonsTest, GhostLabelColour) {
  const struct {
    bool accentLabel;
    bool destructive;
    bool hovered;
    QColor OrvaneColors::*color;
  } cases[] = {
      {false, false, false, &OrvaneColors::inkMuted},
      {false, false, true, &OrvaneColors::ink},
      {false, true, false, &OrvaneColors::inkMuted},
      {false, true, true, &OrvaneColors::danger},
      {true, false, false, &OrvaneColors::accentStrong},
      {true, false, true, &OrvaneColors::accentStrong},
  };
  for (const auto& row : cases) {
    OrvaneGhostButton button(theme, "Undo", handler(true),
                             {row.accentLabel, row.destructive, {}, 12, 600});
    if (row.hovered)
      test::hover(&button);
    EXPECT_EQ(button.labelColor(), c().*row.color)
        << row.accentLabel << row.destructive << row.hovered;
    EXPECT_EQ(button.sizeHint().height(), 30);
  }
}

TEST_F(ButtonsTest, IconButtonHover) {
  const struct {
    bool destructive;
    bool hovered;
    QColor icon;
    QColor border;
  } cases[] = {
      {false, false, c().inkMuted, Qt::transparent},
      {false, true, c().ink, Qt::transparent},
      {true, false, c().inkMuted, withAlphaF(c().line, 0)},
      {true, true, c().danger, c().line},
  };
  for (const auto& row : cases) {
    OrvaneIconButton button(theme, "trash", handler(true), "Delete", row.destructive);
    if (row.hovered)
      test::hover(&button);
    EXPECT_EQ(button.iconColor(), row.icon) << row.destructive << row.hovered;
    // Only the alpha is compared: a fully transparent colour can still carry red, green and blue,
    // so two invisible borders could differ as QColor values. The last row therefore checks the
    // strength of the line colour, not its hue.
    EXPECT_EQ(button.borderColor().alpha(), row.border.alpha()) << row.destructive << row.hovered;
    EXPECT_EQ(button.accessibleName(), "Delete");
    EXPECT_EQ(button.size(), QSize(32, 32));
  }
}

// The expected colours are the resting ones from the tables above. The icon button is destructive,
// so a hover that took effect would show danger instead of inkMuted.
TEST_F(ButtonsTest, AButtonWithoutAHandlerShowsNoHover) {
  OrvaneGhostButton ghost(theme, "Undo", handler(false), {});
  OrvaneIconButton icon(theme, "trash", handler(false), "Delete", true);
  OrvaneSecondaryButton secondary(theme, "Cancel", handler(false));
  // The element type is spelled out because a braced list of three different pointer types has no
  // common type to deduce.
  for (QWidget* button : std::initializer_list<QWidget*>{&ghost, &icon, &secondary})
    test::hover(button);
  EXPECT_EQ(ghost.labelColor(), c().inkMuted);
  EXPECT_EQ(icon.iconColor(), c().inkMuted);
  EXPECT_EQ(secondary.borderColor(), c().lineStrong);
}

}  // namespace
}  // namespace orvane
