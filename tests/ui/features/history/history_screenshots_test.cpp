// The history section in the main window as the application builds it (the shell's section
// factory), and screenshots from realistic records: the list over three days, the same list
// searched, a meeting's transcript with speakers and its minutes, a transcript being corrected
// and the inline minutes options; light and dark, English and Chinese.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <list>

#include "core/src/agent/agent_answer_controller.h"
#include "core/src/agent/agent_answers_document.h"
#include "core/src/util/atomic_file.h"
#include "tests/support/run_task.h"
#include "tests/support/ui/fake_app_context.h"
#include "tests/support/ui/main_window_shot.h"
#include "tests/support/ui/ui_fixtures.h"
#include "tests/ui/features/history/history_fixtures.h"
#include "ui/features/history/history_detail_view.h"
#include "ui/features/history/history_page.h"
#include "ui/features/history/minutes_tab.h"
#include "ui/features/tasks/memo_search_field.h"
#include "ui/kit/theme/asset_folder.h"
#include "ui/kit/widgets/orvane_ghost_button.h"
#include "ui/kit/widgets/orvane_secondary_button.h"
#include "ui/shell/main_window_view.h"

namespace orvane {
namespace {

using test::FakeAppContext;

// A context with the realistic history and answers of its language at the reference time.
FakeAppContext& seeded(std::list<FakeAppContext>& shells, LumethUILanguage language,
                       std::optional<QString> selected = std::nullopt) {
  // A list keeps its elements in place when more are added, so the returned reference stays valid.
  // A vector could move them while a window still uses one.
  FakeAppContext& shell = shells.emplace_back(language);
  // The clock is set first because both the answers and the records below take their times from
  // it.
  shell.clock.setNow(test::fixtures::referenceTime());
  const bool chinese = language != LumethUILanguage::en;
  AgentAnswerController& answers = shell.coordinator.answerController();
  // Answers are not part of the published state. They are written to the controller's file and
  // read back with load(), so the write has to come first.
  atomicWriteBytesNow(
      answers.filePath(),
      agent_answers_document::encode(test::history::realisticAnswers(chinese, shell.clock.now())));
  test::runTask(answers.load());
  const QList<HistoryRecord> records = test::history::realisticHistory(chinese, shell.clock.now());
  // History and selection arrive together, before a window exists, so the window is built over the
  // complete state.
  shell.coordinator.publish([&](OrvaneCoordinatorState& state) {
    state.history = SharedList<HistoryRecord>::of(records);
    state.selectedHistoryId = selected;
  });
  return shell;
}

std::unique_ptr<MainWindowView> mainWindowAtHistory(const Theme& theme, FakeAppContext& shell) {
  return test::mainWindowAt(theme, *shell.context, shell.coordinator, NavSection::history);
}

// Gives null when the window shows some other page, so callers have to check the result before
// using it.
HistoryPage* historyPageOf(MainWindowView& view) {
  return qobject_cast<HistoryPage*>(view.page());
}

TEST(HistorySectionWiringTest, TheMainWindowShowsTheHistoryPage) {
  Theme theme(LumethColorScheme::light, defaultAssetFolder());
  // Declared before the window, so the context is destroyed after the window that uses it.
  std::list<FakeAppContext> shells;
  FakeAppContext& shell = seeded(shells, LumethUILanguage::en);
  auto view = mainWindowAtHistory(theme, shell);
  view->resize(1280, 880);
  view->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  HistoryPage* page = historyPageOf(*view);
  ASSERT_NE(page, nullptr);
  // The count takes in answers as well as dictations and meetings, and the groups are the three
  // days the records are spread over.
  EXPECT_EQ(page->itemCount(), 9);
  EXPECT_EQ(page->groups().size(), 3);
  EXPECT_NE(page->row(QStringLiteral("answer:a-weather")), nullptr);
  // A record removed by the coordinator leaves the list at once.
  shell.coordinator.publish([](OrvaneCoordinatorState& s) {
    // The list in the state is shared, so a copy is changed and wrapped anew. The first record is
    // d-reply, whose row is gone below, and 9 items become 8.
    QList<HistoryRecord> records = s.history.get();
    records.removeFirst();
    s.history = SharedList<HistoryRecord>::of(records);
  });
  EXPECT_EQ(page->itemCount(), 8);
  EXPECT_EQ(page->row(QStringLiteral("voice:d-reply")), nullptr);
}

class HistoryScreenshots : public ::testing::Test {
 protected:
  // Builds the window once per combination of theme and language and returns one entry for each
  // picture. Light and dark in English and Chinese make the 4 that the tests expect.
  QStringList shoot(const char* caseName, std::optional<QString> selected,
                    const std::function<void(HistoryPage&, bool chinese)>& prepare,
                    QSize size = QSize(1280, 880)) {
    return runner.captureAll(QStringLiteral("history"), QString::fromLatin1(caseName), size,
                             [&](const test::ShotContext& shot) -> std::unique_ptr<QWidget> {
                               // Each picture gets its own context, so what prepare does in one
                               // cannot show up in the next. The contexts stay in the fixture's
                               // list and outlive this callback, as the returned window needs
                               // them.
                               FakeAppContext& shell = seeded(shells, shot.language, selected);
                               auto view = mainWindowAtHistory(shot.theme, shell);
                               // The preparation runs before the picture is taken, and only if the
                               // window really shows the history page.
                               if (HistoryPage* page = historyPageOf(*view))
                                 prepare(*page, shot.language != LumethUILanguage::en);
                               return view;
                             });
  }

  test::ScreenshotRunner runner;
  std::list<FakeAppContext> shells;
};

TEST_F(HistoryScreenshots, TheListOverThreeDays) {
  EXPECT_EQ(shoot("list", std::nullopt, [](HistoryPage&, bool) {}).size(), 4);
}

TEST_F(HistoryScreenshots, TheListSearched) {
  EXPECT_EQ(shoot("search", std::nullopt,
                  [](HistoryPage& page, bool chinese) {
                    // Typed as one key event with its text, as an input method commits it.
                    QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier,
                                    chinese ? QStringLiteral("发布") : QStringLiteral("launch"));
                    // The event goes straight to the inner line edit, so the field does not need
                    // the focus. The search then runs as it would for typed text.
                    QCoreApplication::sendEvent(page.searchField()->findChild<QLineEdit*>(),
                                                &typed);
                  })
                .size(),
            4);
}

TEST_F(HistoryScreenshots, AMeetingsTranscriptWithSpeakers) {
  // This meeting opens on its minutes, so the transcript has to be selected. The minutes picture
  // below needs no preparation for the same reason.
  EXPECT_EQ(shoot("transcript", QStringLiteral("m-review"),
                  [](HistoryPage& page, bool) { page.detail()->selectTab(HistoryTab::transcript); })
                .size(),
            4);
}

TEST_F(HistoryScreenshots, AMeetingsMinutes) {
  EXPECT_EQ(shoot("minutes", QStringLiteral("m-review"), [](HistoryPage&, bool) {}).size(), 4);
}

TEST_F(HistoryScreenshots, ATranscriptBeingCorrected) {
  EXPECT_EQ(shoot("correcting", QStringLiteral("m-review"),
                  [](HistoryPage& page, bool chinese) {
                    HistoryDetailView* detail = page.detail();
                    detail->selectTab(HistoryTab::transcript);
                    // The meeting has speaker segments, so the view is switched before editing
                    // starts. The editor is used only after startEditing().
                    detail->toggleTranscriptView();
                    detail->startEditing();
                    // Without this the addition would go in wherever the cursor happens to stand,
                    // not after the last sentence.
                    detail->editor()->moveCursor(QTextCursor::End);
                    detail->editor()->insertPlainText(
                        chinese ? QStringLiteral(" 会后补充：周五十点发布。")
                                : QStringLiteral(" Follow-up: ship at ten."));
                  })
                .size(),
            4);
}

// Editing just begun on a meeting whose recording is gone: Audio, Save correction (nothing
// changed yet) and Retranscribe (while editing) cannot act and are drawn dimmed.
TEST_F(HistoryScreenshots, CorrectingAMeetingWhoseAudioIsGone) {
  const auto startCorrecting = [](HistoryPage& page, bool) {
    HistoryDetailView* detail = page.detail();
    // The record is copied, changed and given back to this view alone; the history in the
    // coordinator keeps its own recording path.
    HistoryRecord record = detail->record();
    record.audioFilePath = QStringLiteral("/nonexistent/orvane/m-review.m4a");
    detail->setRecord(record);
    detail->selectTab(HistoryTab::transcript);
    detail->toggleTranscriptView();
    detail->startEditing();
    // These checks run inside the preparation, so they are repeated for every picture: four at
    // each of the two window sizes, eight in all.
    EXPECT_FALSE(detail->audioButton()->hasTapHandler());
    EXPECT_FALSE(detail->retranscribeButton()->hasTapHandler());
  };
  // The same state is taken at the default size and at a smaller one, each under its own name so
  // that the two sets stay apart.
  EXPECT_EQ(shoot("correcting-start", QStringLiteral("m-review"), startCorrecting).size(), 4);
  EXPECT_EQ(
      shoot("correcting-start-min", QStringLiteral("m-review"), startCorrecting, QSize(1080, 720))
          .size(),
      4);
}

TEST_F(HistoryScreenshots, TheInlineMinutesOptions) {
  EXPECT_EQ(shoot("minutes-options", QStringLiteral("m-review"),
                  [](HistoryPage& page, bool) {
                    // The options are opened through the same button a user would press, which
                    // needs the minutes tab this meeting opens on.
                    page.detail()->minutesTab()->changeTemplateButton()->activate();
                  })
                .size(),
            4);
}

}  // namespace
}  // namespace orvane
