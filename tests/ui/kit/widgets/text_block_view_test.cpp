// A text view's size hints are measured once per laid-out block: they follow whatever its builder
// builds now (a text, a font), never a block measured before.
#include <gtest/gtest.h>

#include "ui/kit/theme/asset_folder.h"
#include "ui/kit/theme/theme.h"
#include "ui/kit/widgets/text_block_view.h"

namespace orvane {
namespace {

class TextBlockViewTest : public ::testing::Test {
 protected:
  Theme theme{LumethColorScheme::light, defaultAssetFolder()};
  QString text = QStringLiteral("Short");
  OrvaneTextRole role = OrvaneTextRole::body;
  TextBlockView view{theme, [this](const Theme& t) {
                       return TextBlock(text, t.font(role), t.colors().ink, t.lineHeight(role));
                     }};
};

TEST_F(TextBlockViewTest, HintsFollowWhatTheBuilderBuildsNow) {
  const QSize shortText = view.sizeHint();
  EXPECT_EQ(view.sizeHint(), shortText);

  // The builder reads state the view does not know of: no call tells it the text changed.
  text = QStringLiteral("A much longer line of text than before");
  const QSize longText = view.sizeHint();
  EXPECT_GT(longText.width(), shortText.width());

  role = OrvaneTextRole::pageTitle;
  const QSize title = view.sizeHint();
  EXPECT_GT(title.width(), longText.width());
  EXPECT_GT(title.height(), longText.height());

  role = OrvaneTextRole::body;
  EXPECT_EQ(view.sizeHint(), longText);
}

TEST_F(TextBlockViewTest, HeightForWidthWrapsAtEachWidth) {
  text = QStringLiteral("Words enough to wrap onto several lines when the view is narrow");
  const int oneLine = view.heightForWidth(view.sizeHint().width());
  const int narrow = view.heightForWidth(120);
  EXPECT_GT(narrow, oneLine);
  EXPECT_EQ(view.heightForWidth(120), narrow);
  EXPECT_EQ(view.heightForWidth(view.sizeHint().width()), oneLine);
  // Many widths, as a window being resized asks for them, each still measured right.
  for (int width = 60; width < 2000; width += 17)
    EXPECT_GE(view.heightForWidth(width), oneLine) << width;
  EXPECT_EQ(view.heightForWidth(120), narrow);
}

}  // namespace
}  // namespace orvane
