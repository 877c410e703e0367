// The home page's three shortcut rows read whole in the main window at its default size
// (1280 x 880) and at its minimum size (1080 x 720), in English and Chinese: a description
// longer than its row wraps onto another line (between words), the key caps never wrap, and no
// row reaches past the page or over its neighbour.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include "core/src/shortcuts/binding_table.h"
#include "tests/support/ui/fake_app_context.h"
#include "tests/support/ui/main_window_shot.h"
#include "tests/support/ui/ui_fixtures.h"
#include "ui/features/home/home_page.h"
#include "ui/features/home/home_widgets.h"
#include "ui/kit/theme/asset_folder.h"
#include "ui/kit/widgets/key_cap.h"
#include "ui/kit/widgets/text_block.h"

namespace orvane::test {
namespace {

using M = HotkeyModifier;

class HomeShortcutRowsTest : public ::testing::TestWithParam<std::tuple<QSize, LumethUILanguage>> {
};

TEST_P(HomeShortcutRowsTest, ReadWholeAtTheWindowsSizes) {
  const QSize windowSize = std::get<0>(GetParam());
  const LumethUILanguage language = std::get<1>(GetParam());
  Theme theme{LumethColorScheme::light, defaultAssetFolder()};
  FakeAppContext shell(language);
  shell.coordinator.publish([&](OrvaneCoordinatorState& s) {
    s.history = SharedList<HistoryRecord>::of(fixtures::dictations(language));
    s.shortcutBindings = Shared<BindingTable>::of(BindingTable{
        ShortcutBinding{StoredChord::keyed(QStringLiteral("AltRight"))},
        ShortcutBinding{StoredChord::keyed(QStringLiteral("KeyM"), {M::control, M::alt})},
        ShortcutBinding{StoredChord::keyed(QStringLiteral("KeyA"), {M::control, M::alt})}});
  });
  const std::unique_ptr<MainWindowView> view =
      mainWindowAt(theme, *shell.context, shell.coordinator, NavSection::home);
  view->resize(windowSize);
  view->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  for (int i = 0; i < 3; ++i)
    QCoreApplication::processEvents();
  auto* page = view->findChild<HomePage*>();
  ASSERT_NE(page, nullptr);

  const QList<HomeShortcutRow*> rows{page->dictationRow(), page->meetingRow(), page->todoRow()};
  QList<QRect> placed;
  for (HomeShortcutRow* row : rows) {
    SCOPED_TRACE(row->description().toStdString());
    ASSERT_FALSE(row->description().isEmpty());
    // No word is cut and no line is cut: the row is at least as wide as its longest word beside
    // the caps, and as high as its lines.
    auto* caps = row->findChild<KeyCapGroup*>();
    ASSERT_NE(caps, nullptr);
    const qreal textWidth =
        row->width() - (caps->geometry().right() + 1 + HomeShortcutRow::kKeyGap);
    const TextBlock text(row->description(), homeFont(theme, HomeShortcutRow::kDescriptionPoints),
                         Qt::black, theme.textPixels(HomeShortcutRow::kDescriptionPoints) * 1.2);
    EXPECT_GE(row->height(), std::floor(text.sizeFor(textWidth).height()))
        << "the description needs " << text.lineCountFor(textWidth) << " lines";
    EXPECT_GE(row->width(), row->minimumSizeHint().width());
    // The caps stay on one line, whole.
    EXPECT_EQ(caps->height(), caps->sizeHint().height());
    EXPECT_GE(caps->width(), caps->sizeHint().width());
    const QRect onPage(row->mapTo(page, QPoint(0, 0)), row->size());
    EXPECT_TRUE(page->rect().contains(onPage.topLeft()) && onPage.right() <= page->rect().right())
        << "the row reaches past the page";
    placed << onPage;
  }
  for (qsizetype i = 0; i < placed.size(); ++i)
    for (qsizetype j = i + 1; j < placed.size(); ++j)
      EXPECT_FALSE(placed[i].intersects(placed[j])) << i << " overlaps " << j;
}

INSTANTIATE_TEST_SUITE_P(
    Windows, HomeShortcutRowsTest,
    ::testing::Combine(::testing::Values(QSize(1280, 880), QSize(1080, 720)),
                       ::testing::Values(LumethUILanguage::en, LumethUILanguage::zhHans)),
    [](const auto& info) {
      const QSize size = std::get<0>(info.param);
      return std::to_string(size.width()) + "x" + std::to_string(size.height()) +
             (std::get<1>(info.param) == LumethUILanguage::en ? "English" : "Chinese");
    });

}  // namespace
}  // namespace orvane::test
