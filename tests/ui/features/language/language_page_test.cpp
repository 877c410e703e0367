// The first-run language page, its picker and the settings row; with screenshots.
#include <gtest/gtest.h>
#include <QTest>
#include <QVBoxLayout>

#include "tests/support/run_task.h"
#include "tests/support/ui/fake_app_context.h"
#include "tests/support/ui/screenshot_runner.h"
#include "tests/support/ui/widget_lookup.h"
#include "tests/support/wait_until.h"
#include "ui/features/language/language_picker.h"
#include "ui/features/language/language_selection_page.h"
#include "ui/features/language/language_settings_row.h"
#include "ui/kit/state/ui_language_model.h"
#include "ui/kit/theme/asset_folder.h"
#include "ui/kit/widgets/menu_popup.h"
#include "ui/shell/app_controller.h"
#include "ui/shell/root_pages.h"
#include "ui/shell/window_host.h"

namespace orvane {
namespace {

// Shows a real page whose callback only records the choice, so whatever changes on the page after
// a pick is the page's own doing.
class LanguagePageTest : public ::testing::Test {
 protected:
  LanguagePageTest() {
    // The page is built in the constructor body, when all members exist, so the callback may use
    // `chosen` although it is declared after `page`.
    page = std::make_unique<LanguageSelectionPage>(
        theme, [this](LumethUILanguage language) { chosen << language; });
    page->resize(560, 360);
    page->show();
    // EXPECT and not ASSERT, because ASSERT returns from the function and GoogleTest does not
    // allow that in a constructor.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get()));
  }

  // Opens the picker with a press on its face and releases over the row of `language`.
  void pickThroughThePopup(LumethUILanguage language) {
    // Works as one press-drag-release gesture: the press opens the popup, and the release goes to
    // the popup itself, in the popup's coordinates. `language` has to be one of the offered
    // languages, since its index there is taken as the row number.
    LanguagePicker* picker = page->picker();
    QTest::mousePress(picker, Qt::LeftButton, {}, QPoint(20, 20));
    MenuPopup* popup = picker->popup();
    // A failed ASSERT leaves only this helper; the calling test goes on with its own checks.
    ASSERT_NE(popup, nullptr);
    const int row = int(offeredLanguages().indexOf(language));
    QTest::mouseRelease(popup, Qt::LeftButton, {}, popup->rowRect(row).center());
  }

  // Declared before `page`, so it is destroyed after the page that was built with it.
  Theme theme{LumethColorScheme::light, defaultAssetFolder()};
  std::unique_ptr<LanguageSelectionPage> page;
  QList<LumethUILanguage> chosen;
};

TEST_F(LanguagePageTest, ThePickerFirstAsksInBothLanguagesWithNoCheck) {
  LanguagePicker* picker = page->picker();
  // With nothing chosen, the face and the value for assistive technology both carry the bilingual
  // prompt.
  EXPECT_EQ(picker->pickerFace()->text(), QStringLiteral("请选择 / Select"));
  EXPECT_EQ(picker->semanticValue(), QStringLiteral("请选择 / Select"));
  const auto options = picker->options();
  ASSERT_EQ(options.size(), 2);
  EXPECT_EQ(options[0].label, QStringLiteral("简体中文"));
  EXPECT_EQ(options[1].label, QStringLiteral("English"));
  EXPECT_FALSE(options[0].marked);
  EXPECT_FALSE(options[1].marked);
}

TEST_F(LanguagePageTest, AChoiceShowsAtOnceAndChoosingItAgainStillCalls) {
  pickThroughThePopup(LumethUILanguage::en);
  // Nothing is fed back to the page after the callback, so the new face text and the check mark
  // come from the picker's own state.
  EXPECT_EQ(chosen, QList<LumethUILanguage>{LumethUILanguage::en});
  EXPECT_EQ(page->picker()->pickerFace()->text(), QStringLiteral("English"));
  EXPECT_TRUE(page->picker()->options()[1].marked);
  // The language is already selected here. The callback has to run again all the same, otherwise a
  // user who accepts the current choice could not get past the page.
  pickThroughThePopup(LumethUILanguage::en);
  EXPECT_EQ(chosen, (QList<LumethUILanguage>{LumethUILanguage::en, LumethUILanguage::en}));
}

// Two rows over one context: one without and one with the native shell flag. Both have to exist
// before the click, because the last check is that a choice made in one row also moves the other.
TEST(LanguageSettingsRowTest, TheNoteOnlyWithTheNativeShellAndAChoiceIsStored) {
  test::FakeAppContext shell(LumethUILanguage::zhHans);
  shell.system.platformValue = HostPlatform::macos;
  Theme theme(LumethColorScheme::light, defaultAssetFolder());
  std::unique_ptr<LanguageSettingsRow> plain(languageSettingsRowFor(theme, *shell.context, false));
  EXPECT_FALSE(plain->note().has_value());
  std::unique_ptr<LanguageSettingsRow> native(languageSettingsRowFor(theme, *shell.context, true));
  EXPECT_EQ(native->note(),
            shell.context->l10n().string(QStringLiteral("languageNativeSurfacesNextLaunch")));

  // Segment 0 is the Chinese the context started with and segment 1 is English, so the click is a
  // real change.
  EXPECT_EQ(plain->control()->selectedIndex(), 0);
  test::click(plain->control()->segment(1));
  EXPECT_EQ(shell.settings.getString(QStringLiteral("lumeth.ui.language")), QStringLiteral("en"));
  EXPECT_EQ(plain->control()->selectedIndex(), 1);
  EXPECT_EQ(native->control()->selectedIndex(), 1);
}

// The root's language page hands the choice to the application controller, which stores the
// language and starts the main application.
TEST(LanguageChoiceTest, TheRootPageStoresTheChoiceAndLeavesTheLanguagePhase) {
  test::FakeAppContext shell(LumethUILanguage::en);
  // Removing the stored language has to come before the controller is built: with no choice on
  // record it starts in the language phase, even though the context itself runs in English.
  shell.settings.setString(QStringLiteral("lumeth.ui.language"), std::nullopt);
  RecordingWindowHost window;
  AppController controller(*shell.context, window, {});
  ASSERT_EQ(controller.phase(), AppPhase::chooseLanguage);
  Theme theme(LumethColorScheme::light, defaultAssetFolder());
  std::unique_ptr<QWidget> page = languagePageFor(theme, controller);
  // The factory returns a plain QWidget. The cast is unchecked and relies on `languagePageFor`
  // building a LanguageSelectionPage.
  static_cast<LanguageSelectionPage&>(*page).choose(LumethUILanguage::en);
  // The phase changes through asynchronous work, so the test waits for it before it reads the
  // settings.
  test::runTask(test::waitUntil([&] { return controller.phase() == AppPhase::running; }));
  EXPECT_EQ(shell.settings.getString(QStringLiteral("lumeth.ui.language")), QStringLiteral("en"));
}

TEST(LanguageScreenshotTest, FirstLaunchAndChosenAndTheSettingsRow) {
  test::ScreenshotRunner runner;
  const QStringList first = runner.captureAll(
      "language", "first-launch", QSize(560, 360),
      [](const test::ShotContext& shot) {
        return std::make_unique<LanguageSelectionPage>(shot.theme, [](LumethUILanguage) {});
      },
      test::ShotLanguages::englishOnly);
  EXPECT_EQ(first.size(), 2);
  // The flag stays set on the runner until it is changed, so it is on for the open picker only and
  // is switched off again before the row is captured.
  runner.setGrabScreenArea(true);
  const QStringList open = runner.captureAll(
      "language", "picker-open", QSize(560, 360),
      [](const test::ShotContext& shot) {
        auto page = std::make_unique<LanguageSelectionPage>(shot.theme, [](LumethUILanguage) {});
        // Selecting a language first gives the open list a chosen entry to show.
        page->picker()->setSelected(LumethUILanguage::en);
        return page;
      },
      test::ShotLanguages::englishOnly,
      [](QWidget& widget) { static_cast<LanguageSelectionPage&>(widget).picker()->open(); });
  EXPECT_EQ(open.size(), 2);
  runner.setGrabScreenArea(false);
  const QStringList row = runner.captureAll(
      "language", "settings-row", QSize(640, 120), [](const test::ShotContext& shot) {
        auto holder = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(holder.get());
        // The layout belongs to the holder and makes the row its child, so the bare `new` is
        // released together with the holder.
        layout->addWidget(new LanguageSettingsRow(
            shot.theme, shot.l10n.string(QStringLiteral("languageTitle")), shot.language, {},
            shot.l10n.string(QStringLiteral("languageNativeSurfacesNextLaunch"))));
        // A plain QWidget would show the default palette, so the holder is filled with the theme's
        // canvas colour to put the row on its proper background.
        holder->setAutoFillBackground(true);
        QPalette palette = holder->palette();
        palette.setColor(QPalette::Window, shot.theme.colors().canvas);
        holder->setPalette(palette);
        return holder;
      });
  // No language set is given for the row, and that yields twice as many pictures as English only:
  // 4 against 2.
  EXPECT_EQ(row.size(), 4);
}

}  // namespace
}  // namespace orvane
