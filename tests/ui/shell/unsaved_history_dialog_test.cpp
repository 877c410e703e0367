// The question a quit asks while the history could not be saved: what each button answers, and
// screenshots of it for a full disk and a refused folder, light and dark, English and Chinese.
#include <gtest/gtest.h>

#include <QTest>

#include "tests/support/run_task.h"
#include "tests/support/ui/screenshot_runner.h"
#include "ui/kit/theme/asset_folder.h"
#include "ui/kit/widgets/orvane_primary_button.h"
#include "ui/kit/widgets/orvane_secondary_button.h"
#include "ui/shell/unsaved_history_dialog.h"

namespace orvane {
namespace {

// Answers the dialog once per way out, then photographs it. The first test starts
// askAboutUnsavedHistory, finds the dialog it opened among the application's top-level widgets,
// presses a button or closes the window, and only then waits for the task to give the choice. The
// screenshot test skips the asking and builds the dialog itself, once per reason.
const LocalizedMessage kDiskFull =
    LocalizedMessage::keyed(QStringLiteral("historyNotSavedDiskFull"));

TEST(UnsavedHistoryDialogTest, EachButtonAnswersItsChoice) {
  Theme theme(LumethColorScheme::light, defaultAssetFolder());
  const AppL10n l10n = AppL10n::forLanguage(LumethUILanguage::en);
  struct Row {
    const char* button;
    UnsavedHistoryChoice choice;
  };
  for (const Row& row : {Row{"unsaved-history-retry", UnsavedHistoryChoice::retry},
                         Row{"unsaved-history-quit-anyway", UnsavedHistoryChoice::quitAnyway},
                         Row{"", UnsavedHistoryChoice::stay}}) {
    SCOPED_TRACE(row.button);
    // The task is kept rather than awaited, because it ends only when the dialog is answered. A
    // QCoro task starts running at the call, so the dialog is already open when the search below
    // begins.
    QCoro::Task<UnsavedHistoryChoice> asking = askAboutUnsavedHistory(theme, l10n, kDiskFull);
    UnsavedHistoryDialog* dialog = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* shown = qobject_cast<UnsavedHistoryDialog*>(widget); shown && shown->isVisible())
        dialog = shown;
    }
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    if (QString::fromLatin1(row.button).isEmpty()) {
      dialog->close();  // the window's own close: Orvane stays
    } else {
      auto* button = dialog->findChild<QWidget*>(QString::fromLatin1(row.button));
      ASSERT_NE(button, nullptr);
      QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    EXPECT_EQ(test::runTask(std::move(asking)), row.choice);
    // Deferred deletes run here, so a row's dialog is not left among the top-level widgets that
    // the next row searches.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the dialog goes
  }
}

class UnsavedHistoryDialogScreenshots : public ::testing::Test {
 protected:
  test::ScreenshotRunner runner;
};

TEST_F(UnsavedHistoryDialogScreenshots, AFullDiskAndARefusedFolder) {
  const LocalizedMessage folder = LocalizedMessage::keyed(
      QStringLiteral("historyNotSavedFolder"),
      {{QStringLiteral("folder"), QStringLiteral("~/.local/share/Lumeth")}});
  for (const auto& [name, reason] : {std::pair{QStringLiteral("disk-full"), kDiskFull},
                                     std::pair{QStringLiteral("folder"), folder}}) {
    // The reason is copied into the lambda under its own name, because a structured binding could
    // not be captured directly before C++20.
    const QStringList files = runner.captureAll(
        QStringLiteral("unsaved-history-quit"), name, QSize(448, 250),
        [reason = reason](const test::ShotContext& shot) -> std::unique_ptr<QWidget> {
          return std::make_unique<UnsavedHistoryDialog>(shot.theme, shot.l10n, reason);
        });
    // Two colour schemes times two languages give four images per reason.
    EXPECT_EQ(files.size(), 4);
  }
}

}  // namespace
}  // namespace orvane
