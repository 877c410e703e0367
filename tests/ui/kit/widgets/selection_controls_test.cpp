// Segmented controls, tab strips, the toggle track, status dots, tags and key caps.
#include <gtest/gtest.h>

#include "tests/support/ui/qt_gui_printers.h"
#include "tests/support/ui/widget_lookup.h"
#include "ui/kit/theme/asset_folder.h"
#include "ui/kit/widgets/key_cap.h"
#include "ui/kit/widgets/orvane_segmented.h"
#include "ui/kit/widgets/orvane_tab_strip.h"
#include "ui/kit/widgets/orvane_tag.h"
#include "ui/kit/widgets/redesign_toggle_pill.h"
#include "ui/kit/widgets/status_dot.h"
#include "ui/kit/widgets/text_block.h"

namespace orvane {
namespace {

// Checks small controls under a light theme: what they report when tapped, the colours they take,
// and the labels and widths they compute. Level is the value type given to the two templated
// controls, and levelName turns each value into its label. Both controls report through a callback
// that appends to a list, so reported values can be checked apart from the selection on show.
enum class Level { off, light, full };

QString levelName(const Level& level) {
  switch (level) {
    case Level::off:
      return "Off";
    case Level::light:
      return "Light";
    case Level::full:
      return "Full";
  }
  // Ends the function for a value outside the enumerators, giving a null string.
  return {};
}

class SelectionControlsTest : public ::testing::Test {
 protected:
  const OrvaneColors& c() const { return theme.colors(); }
  Theme theme{LumethColorScheme::light, defaultAssetFolder()};
};

TEST_F(SelectionControlsTest, EveryTapReportsItsSegmentsValueTheSelectedOneToo) {
  QList<Level> changes;
  OrvaneSegmented<Level> control(theme, {Level::off, Level::light, Level::full}, Level::light,
                                 levelName, [&](const Level& level) { changes.append(level); });
  ASSERT_EQ(control.count(), 3);
  EXPECT_TRUE(control.segment(1)->isSelected());
  test::click(control.segment(1));
  test::click(control.segment(2));
  test::click(control.segment(0));
  EXPECT_EQ(changes, (QList<Level>{Level::light, Level::full, Level::off}));
  // The control shows what its owner says is selected; taps alone change nothing.
  EXPECT_TRUE(control.segment(1)->isSelected());
  control.setSelected(Level::full);
  EXPECT_TRUE(control.segment(2)->isSelected());
  EXPECT_FALSE(control.segment(1)->isSelected());
  EXPECT_EQ(control.segment(2)->labelColor(), c().canvas);
  EXPECT_EQ(control.segment(1)->labelColor(), c().inkTertiary);
  EXPECT_EQ(control.segment(0)->accessibleName(), "Off");
}

TEST_F(SelectionControlsTest, TabStripSelectsByTapAndHighlightsOnHover) {
  QList<Level> selected;
  OrvaneTabStrip<Level> strip(theme, {Level::off, Level::light, Level::full}, Level::off, levelName,
                              [&](const Level& level) { selected.append(level); });
  TabButton* light = strip.tab(1);
  EXPECT_EQ(light->labelColor(), c().inkMuted);
  // Compared by alpha alone: the indicator of an unselected tab is fully transparent, whatever its
  // other channels hold.
  EXPECT_EQ(light->indicatorColor().alpha(), 0);
  EXPECT_EQ(strip.tab(0)->indicatorColor(), c().ink);
  test::hover(light);
  EXPECT_EQ(light->labelColor(), c().ink);
  // Hovering recolours the label without selecting the tab. The list checked below holds a single
  // entry, so the hover reported nothing either.
  EXPECT_FALSE(light->isSelected());
  test::click(light);
  EXPECT_EQ(selected, QList<Level>{Level::light});
}

TEST_F(SelectionControlsTest, ToggleTrackFollowsItsValue) {
  RedesignTogglePill toggle(theme, true);
  // The thumb position is 1.0 for on and 0.0 for off. It is read straight after setValue, with no
  // event loop in between, so an unshown toggle has to jump to its end position at once.
  EXPECT_EQ(toggle.position(), 1.0);
  toggle.setValue(false);
  EXPECT_EQ(toggle.position(), 0.0);
  // Mouse events pass through the pill to the widget beneath, which has to handle the click.
  EXPECT_TRUE(toggle.testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(SelectionControlsTest, StatusDotColours) {
  const struct {
    StatusKind kind;
    // An empty role falls back to the colour of the kind; a given one overrides it, so ok with the
    // danger role shows danger and not success.
    ColorRole color;
    QColor expected;
  } cases[] = {
      {StatusKind::ok, {}, c().success},
      {StatusKind::warning, {}, c().warning},
      {StatusKind::neutral, {}, c().inkMuted},
      {StatusKind::ok, [](const OrvaneColors& colors) { return colors.danger; }, c().danger},
  };
  for (const auto& row : cases)
    EXPECT_EQ(StatusDot(theme, row.kind, 8, row.color).dotColor(), row.expected);
}

TEST_F(SelectionControlsTest, TagsAreUpperCased) {
  // Upper-casing can lengthen a label, as "straße" goes from six letters to the seven of
  // "STRASSE", and leaves characters without case as they are.
  for (const auto& [given, shown] : {std::pair<QString, QString>{"Beta", "BETA"},
                                     {"live now", "LIVE NOW"},
                                     {"straße", "STRASSE"},
                                     {"新", "新"}}) {
    OrvaneTag tag(theme, given);
    EXPECT_EQ(tag.shownLabel(), shown);
  }
}

TEST_F(SelectionControlsTest, HeroWidth) {
  EXPECT_EQ(KeyCapGroup::heroWidth(theme, {}), 0);
  // A one-letter cap sits at the minimum width of 44, while an empty group takes no room at all.
  EXPECT_EQ(KeyCapGroup::heroWidth(theme, {"A"}), 44);
  const QFont plusFont = theme.font(TextSpec{FontFamily::system, 12, 400, 1.0, 0, false});
  // One "+" stands between two caps and costs its own advance plus a fixed 10. It must be measured
  // in the font the group uses for it, or the sums differ.
  const qreal join = 10 + textAdvance(plusFont, "+");
  EXPECT_DOUBLE_EQ(KeyCapGroup::heroWidth(theme, {"Ctrl", "A"}),
                   KeyCapGroup::heroWidth(theme, {"Ctrl"}) + 44 + join);
  // A long label sets its own width: the label, 10 of padding and a border on each side.
  const QString longKey = "Backspace";
  EXPECT_DOUBLE_EQ(KeyCapGroup::heroWidth(theme, {longKey}),
                   textAdvance(theme.font(OrvaneTextRole::keycapHero), longKey) + 22);
  // Confirms that the label is past the 44 minimum, without which the case would not exercise the
  // label's own width.
  EXPECT_GT(KeyCapGroup::heroWidth(theme, {longKey}), 44);
}

}  // namespace
}  // namespace orvane
