// Page scaffolding: bold markers, setting rows, footers and the page column.
#include <gtest/gtest.h>
#include <QTest>

#include "tests/support/ui/qt_gui_printers.h"
#include "tests/support/ui/widget_lookup.h"
#include "ui/kit/theme/asset_folder.h"
#include "ui/kit/widgets/console_page.h"
#include "ui/kit/widgets/markdown_bold.h"
#include "ui/kit/widgets/orvane_secondary_button.h"
#include "ui/kit/widgets/page_parts.h"

namespace orvane {
namespace {

// Checks page scaffolding by building widgets from a light theme and reading back their text,
// colours, geometry and parents. The bold parser is tested without a widget: strings go in and the
// resulting spans are compared. Tests that click or read laid-out geometry show the window first
// and wait until it is exposed, while the others query widgets that are never shown.
TEST(MarkdownBoldTest, Spans) {
  // Markers pair up from the left. In "**a** b **c" the first two close around "a", and the third
  // has no partner, so it remains as plain text in the last span.
  const struct {
    const char* name;
    QString text;
    QList<MarkdownSpan> spans;
  } cases[] = {
      {"one pair", "Say **hello** to it", {{"Say ", false}, {"hello", true}, {" to it", false}}},
      {"a lone marker", "Only ** one", {{"Only ** one", false}}},
      {"an empty pair", "a****b", {{"a", false}, {"", true}, {"b", false}}},
      {"empty text", "", {{"", false}}},
      {"at both ends", "**Bold** and **more**", {{"Bold", true}, {" and ", false}, {"more", true}}},
      {"a third marker stays", "**a** b **c", {{"a", true}, {" b **c", false}}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(markdownBoldSpans(c.text), c.spans) << c.name;
}

class PagePartsTest : public ::testing::Test {
 protected:
  Theme theme{LumethColorScheme::light, defaultAssetFolder()};
};

TEST_F(PagePartsTest, ADisabledRowPassesNoClickToItsControl) {
  int presses = 0;
  QWidget window;
  auto* control = new OrvaneSecondaryButton(theme, "Change", [&] { ++presses; });
  auto* row = new SettingRow(theme, "Shortcut", control, "Press to record", &window);
  row->setGeometry(0, 0, 500, 80);
  window.resize(500, 80);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Taken once, in window coordinates and after the layout has settled, so both clicks below hit
  // the same spot.
  const QPoint onControl = control->mapTo(&window, control->rect().center());

  row->setRowEnabled(false);
  test::clickInWindow(&window, onControl);
  EXPECT_EQ(presses, 0);
  EXPECT_FALSE(control->isEnabled());
  // Disabling leaves the handler in place and blocks clicks through the enabled state, so enabling
  // the row again restores them without setting a handler.
  EXPECT_TRUE(control->hasTapHandler());

  row->setRowEnabled(true);
  test::clickInWindow(&window, onControl);
  EXPECT_EQ(presses, 1);
}

TEST_F(PagePartsTest, LastRecordFootTurnsInkWhileHovered) {
  LastRecordFoot foot(theme, {"LAST", "Weekly sync", "17:07", "Open"}, [] {});
  LastRecordRow* row = foot.row();
  EXPECT_EQ(row->titleColor(), theme.colors().inkTertiary);
  EXPECT_EQ(row->otherColor(), theme.colors().inkMuted);
  test::hover(row);
  EXPECT_EQ(row->titleColor(), theme.colors().ink);
  EXPECT_EQ(row->otherColor(), theme.colors().ink);
  EXPECT_EQ(row->accessibleName(), "Weekly sync");
}

TEST_F(PagePartsTest, PageColumnIsCentredAndBounded) {
  ConsolePage page;
  auto* section = new QWidget;
  section->setMinimumHeight(50);
  page.addSection(section);
  page.resize(2000, 600);
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  const QRect column = page.column()->geometry();
  // 920 of content plus 40 of padding on each side makes 1000, well under the 2000 of the page, so
  // the column stops at its own bound.
  EXPECT_EQ(column.width(), 920 + 2 * 40);
  EXPECT_EQ(column.left(), (page.viewport()->width() - column.width()) / 2);
  // One section: no gap anywhere, only the paddings around it.
  EXPECT_EQ(section->geometry(), QRect(40, 48, 920, 50));
}

TEST_F(PagePartsTest, StageTitleAndSubtitle) {
  PageStage stage(theme,
                  PageStage::Options{"Dictation", nullptr, "Speak, and **Orvane** types.", 420});
  ASSERT_NE(stage.titleView(), nullptr);
  EXPECT_EQ(stage.titleView()->text(), "Dictation");
  ASSERT_NE(stage.subtitleView(), nullptr);
  EXPECT_EQ(stage.subtitleView()->text(), "Speak, and Orvane types.");
  auto* custom = new QWidget;
  PageStage withWidget(theme, PageStage::Options{"ignored", custom});
  // A custom widget wins over the title text: no title view exists, and the stage becomes the
  // widget's parent and so its owner.
  EXPECT_EQ(withWidget.titleView(), nullptr);
  EXPECT_EQ(custom->parentWidget(), &withWidget);
}

TEST_F(PagePartsTest, StageUpdatesInPlace) {
  PageStage stage(theme, PageStage::Options{"Dictation"});
  // The subtitle view exists even when no subtitle was given; it is only hidden, so a later
  // setSubtitle has a view to fill.
  EXPECT_TRUE(stage.subtitleView()->isHidden());
  stage.setTitle("History");
  stage.setSubtitle("Every **record** in one place.");
  EXPECT_EQ(stage.titleView()->text(), "History");
  EXPECT_EQ(stage.subtitleView()->text(), "Every record in one place.");
  EXPECT_FALSE(stage.subtitleView()->isHidden());
  // A Qt widget without a parent opens as a separate window when shown, so the view has to belong
  // to the stage.
  EXPECT_EQ(stage.subtitleView()->parentWidget(), &stage);
  stage.setSubtitle({});
  EXPECT_TRUE(stage.subtitleView()->isHidden());
}

}  // namespace
}  // namespace orvane
