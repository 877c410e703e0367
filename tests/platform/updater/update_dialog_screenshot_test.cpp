#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/src/services/app_shell/orvane_app_shell_adapter.h"
#include "platform/src/services/updater/update_result_dialog.h"
#include "tests/platform/overlay/pinned_fonts.h"

namespace orvane::platform {
namespace {

struct DialogRow {
  const char* name;
  UpdateCheckOutcome outcome;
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
  QCoreApplication::processEvents();
  for (const QPushButton* button : box.findChildren<QPushButton*>()) {
    EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()))
        << button->text().toStdString();
  }
  const QImage image = box.grab().toImage();
  box.hide();
  return image;
}

class UpdateDialogTest : public ::testing::TestWithParam<DialogRow> {
 protected:
  void SetUp() override { ASSERT_TRUE(overlay_test::pinFonts()); }
};

TEST_P(UpdateDialogTest, OffersItsChoicesInBothLanguagesAndThemes) {
  const DialogRow& row = GetParam();
  for (const NativeDialogLanguage language :
       {NativeDialogLanguage::english, NativeDialogLanguage::simplifiedChinese}) {
    const bool chinese = language == NativeDialogLanguage::simplifiedChinese;
    QStringList buttons;
    for (const bool dark : {false, true}) {
      const std::unique_ptr<QMessageBox> box = makeUpdateResultBox(row.outcome, language);
      buttons.clear();
      for (const QAbstractButton* button : box->buttons())
        buttons << button->text();
      const QImage image = shoot(*box, dark);
      EXPECT_FALSE(image.isNull());
      overlay_test::saveScreenshot(
          image,
          QStringLiteral("update-%1-%2-%3")
              .arg(QString::fromLatin1(row.name), dark ? "dark" : "light", chinese ? "zh" : "en"),
          QStringLiteral("reminders-updater"));
    }
    buttons.sort();
    QStringList expected = chinese ? row.chinese : row.english;
    expected.sort();
    EXPECT_EQ(buttons, expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, UpdateDialogTest,
    ::testing::Values(
        DialogRow{"available",
                  {UpdateCheckOutcome::Kind::available, "1.0.1", {}},
                  {"Download", "Skip this version", "Later"},
                  {"下载", "跳过此版本", "稍后"}},
        DialogRow{"up-to-date", {UpdateCheckOutcome::Kind::upToDate, {}, {}}, {"OK"}, {"好"}},
        DialogRow{"failed",
                  {UpdateCheckOutcome::Kind::failed,
                   {},
                   "the update feed redirected to http://updates.orvane.example/appcast.xml, "
                   "which is not an https address"},
                  {"OK"},
                  {"好"}}),
    [](const ::testing::TestParamInfo<DialogRow>& info) {
      QString name = QString::fromLatin1(info.param.name);
      return name.replace(u'-', u'_').toStdString();
    });

TEST(UpdateDialogChoiceTest, TheClickedButtonIsTheChoiceAndClosingIsLater) {
  const std::unique_ptr<QMessageBox> box = makeUpdateResultBox(
      {UpdateCheckOutcome::Kind::available, "1.0.1", {}}, NativeDialogLanguage::english);
  EXPECT_EQ(updateChoiceOf(*box), UpdateChoice::later);
  for (QAbstractButton* button : box->buttons()) {
    if (button->text() == "Skip this version")
      button->click();
  }
  EXPECT_EQ(updateChoiceOf(*box), UpdateChoice::skip);
}

}  // namespace
}  // namespace orvane::platform
