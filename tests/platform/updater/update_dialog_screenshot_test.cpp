/*
 * Builds the update dialogs in two languages and two palettes, compares their button texts, checks
 * that no button cuts its text off, and saves a screenshot of each. Rows carry a factory instead
 * of a finished box, so each widget is made inside the test body, after SetUp has pinned the
 * fonts. Two further tests click buttons on boxes that are never shown, and check the clipboard
 * and the choice read back from the box.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "platform/src/services/app_shell/orvane_app_shell_adapter.h"
#include "platform/src/services/updater/update_result_dialog.h"
#include "tests/platform/overlay/pinned_fonts.h"

namespace orvane::platform {
namespace {

using MakeBox = std::function<std::unique_ptr<QMessageBox>(NativeDialogLanguage)>;

// The outcome is captured by value because the rows pass temporaries, which are gone by the time a
// test calls the factory.
MakeBox result(const UpdateCheckOutcome& outcome) {
  return
      [outcome](NativeDialogLanguage language) { return makeUpdateResultBox(outcome, language); };
}

// Copies the download into the closure for the same reason as result does.
MakeBox unopened(const UnopenedDownload& download) {
  return [download](NativeDialogLanguage language) {
    return makeUnopenedDownloadBox(download, language);
  };
}

const QUrl kPage(QStringLiteral("https://orvane.example/download/orvane-1.0.1.tar.gz"));

// Everything the box says, its buttons aside.
QString textOf(const QMessageBox& box) {
  QStringList texts;
  // The search is recursive, so it finds the texts wherever the box's layout puts them. A label
  // without text adds an empty line.
  for (const QLabel* label : box.findChildren<QLabel*>())
    texts << label->text();
  return texts.join(u'\n');
}

struct DialogRow {
  const char* name;
  // Called once for each pair of language and palette, so it has to return a new box every time.
  MakeBox make;
  QStringList english;  // button texts
  QStringList chinese;
};

void PrintTo(const DialogRow& row, std::ostream* out) {
  *out << row.name;
}

// The box as shown, in the given palette, grabbed after layout; every button shows its whole
// text.
QImage shoot(QMessageBox& box, bool dark) {
  box.setPalette(statusMenuPalette(dark));
  box.show();
  // Runs the pending layout and paint events; without this the widths below could be read before
  // they settle.
  QCoreApplication::processEvents();
  for (const QPushButton* button : box.findChildren<QPushButton*>()) {
    // The button may be wider than its text but not narrower, measured in the font the button
    // really uses.
    EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()))
        << button->text().toStdString();
  }
  const QImage image = box.grab().toImage();
  box.hide();
  return image;
}

class UpdateDialogTest : public ::testing::TestWithParam<DialogRow> {
 protected:
  // A fatal failure in SetUp makes GoogleTest skip the test body, so no screenshot is taken in
  // fonts that were not pinned.
  void SetUp() override { ASSERT_TRUE(overlay_test::pinFonts()); }
};

TEST_P(UpdateDialogTest, OffersItsChoicesInBothLanguagesAndThemes) {
  const DialogRow& row = GetParam();
  for (const NativeDialogLanguage language :
       {NativeDialogLanguage::english, NativeDialogLanguage::simplifiedChinese}) {
    const bool chinese = language == NativeDialogLanguage::simplifiedChinese;
    QStringList buttons;
    for (const bool dark : {false, true}) {
      const std::unique_ptr<QMessageBox> box = row.make(language);
      // Cleared for each palette so that the list compared after the loop holds the texts of one
      // box, the dark one, and not every text twice.
      buttons.clear();
      for (const QAbstractButton* button : box->buttons())
        buttons << button->text();
      // Nothing English inside Chinese.
      if (chinese) {
        // The surrounding spaces limit the match to the whole word, so a longer word containing
        // these letters does not count.
        EXPECT_FALSE(textOf(*box).contains(QStringLiteral(" the "))) << textOf(*box).toStdString();
      }
      const QImage image = shoot(*box, dark);
      EXPECT_FALSE(image.isNull());
      // The name joins row, palette and language, as in "update-no-browser-dark-zh", so no two
      // images of this suite share a name.
      overlay_test::saveScreenshot(
          image,
          QStringLiteral("update-%1-%2-%3")
              .arg(QString::fromLatin1(row.name), dark ? "dark" : "light", chinese ? "zh" : "en"),
          QStringLiteral("reminders-updater"));
    }
    // Both lists are sorted, so the check covers which texts appear and how often, but not the
    // order the box returns its buttons in.
    buttons.sort();
    QStringList expected = chinese ? row.chinese : row.english;
    expected.sort();
    EXPECT_EQ(buttons, expected);
  }
}

// The "skipped" row sets the outcome's fourth value and still expects the same three buttons. Both
// kinds of failure leave only a button to dismiss the box. With an empty page address there is
// nothing to copy, so "no-page" expects no "Copy Address".
INSTANTIATE_TEST_SUITE_P(
    Rows, UpdateDialogTest,
    ::testing::Values(
        DialogRow{"available",
                  result({UpdateCheckOutcome::Kind::available, "1.0.1", {}}),
                  {"Download", "Skip this version", "Later"},
                  {"下载", "跳过此版本", "稍后"}},
        DialogRow{"skipped",
                  result({UpdateCheckOutcome::Kind::available, "2.0.0", {}, true}),
                  {"Download", "Skip this version", "Later"},
                  {"下载", "跳过此版本", "稍后"}},
        DialogRow{
            "up-to-date", result({UpdateCheckOutcome::Kind::upToDate, {}, {}}), {"OK"}, {"好"}},
        DialogRow{"failed",
                  result({UpdateCheckOutcome::Kind::failed,
                          {},
                          UpdateCheckOutcome::Failure::unusableAnswer}),
                  {"OK"},
                  {"好"}},
        DialogRow{"unreachable",
                  result({UpdateCheckOutcome::Kind::failed,
                          {},
                          UpdateCheckOutcome::Failure::unreachable}),
                  {"OK"},
                  {"好"}},
        DialogRow{
            "no-browser", unopened({"1.0.1", kPage}), {"Copy Address", "OK"}, {"复制地址", "好"}},
        DialogRow{"no-page", unopened({"1.0.1", {}}), {"OK"}, {"好"}}),
    [](const ::testing::TestParamInfo<DialogRow>& info) {
      QString name = QString::fromLatin1(info.param.name);
      // GoogleTest does not accept hyphens in test names, so "up-to-date" becomes "up_to_date"
      // here, while the screenshot keeps the hyphens.
      return name.replace(u'-', u'_').toStdString();
    });

// The address stays where the person can take it: selectable in the box, and on the clipboard
// after "Copy Address".
TEST(UnopenedDownloadBoxTest, KeepsTheAddressToCopy) {
  const std::unique_ptr<QMessageBox> box =
      makeUnopenedDownloadBox({"1.0.1", kPage}, NativeDialogLanguage::simplifiedChinese);
  const QString address = kPage.toString();
  bool selectable = false;
  for (const QLabel* label : box->findChildren<QLabel*>()) {
    // Looks for the address inside the text, since the label may say more than the address alone.
    if (label->text().contains(address))
      selectable = label->textInteractionFlags().testFlag(Qt::TextSelectableByMouse);
  }
  EXPECT_TRUE(selectable) << textOf(*box).toStdString();
  EXPECT_TRUE(textOf(*box).contains(QStringLiteral("无法打开网页浏览器")));
  // Emptied first, so that an address left over from earlier cannot satisfy the check at the end.
  QGuiApplication::clipboard()->clear();
  for (QAbstractButton* button : box->buttons()) {
    // The button is found by its translated text. If that wording changes, nothing is clicked and
    // the clipboard check fails.
    if (button->text() == QStringLiteral("复制地址"))
      button->click();
  }
  EXPECT_EQ(QGuiApplication::clipboard()->text(), address);
}

TEST(UpdateDialogChoiceTest, TheClickedButtonIsTheChoiceAndClosingIsLater) {
  const std::unique_ptr<QMessageBox> box = makeUpdateResultBox(
      {UpdateCheckOutcome::Kind::available, "1.0.1", {}}, NativeDialogLanguage::english);
  // Before any click the box already answers "later", which is also what closing it without a
  // choice gives.
  EXPECT_EQ(updateChoiceOf(*box), UpdateChoice::later);
  for (QAbstractButton* button : box->buttons()) {
    if (button->text() == "Skip this version")
      button->click();
  }
  EXPECT_EQ(updateChoiceOf(*box), UpdateChoice::skip);
}

}  // namespace
}  // namespace orvane::platform
