// The history page over a fake coordinator: what shows (list, record, answer), the count, the
// storage line, the context menu, deleting and opening; the record detail: tabs, editing with
// its latency on the fake clock, the transcript tools, copy of live text, export without a save
// panel (into a temporary data folder) and the audio check; the minutes tabs' options.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include "core/src/agent/agent_answer_controller.h"
#include "tests/support/run_task.h"
#include "tests/support/ui/fake_app_context.h"
#include "tests/support/ui/qt_gui_printers.h"
#include "tests/support/wait_until.h"
#include "tests/ui/features/history/history_fixtures.h"
#include "ui/features/agent/answer_detail_view.h"
#include "ui/features/history/history_detail_view.h"
#include "ui/features/history/history_page.h"
#include "ui/features/history/history_panels.h"
#include "ui/features/history/minutes_tab.h"
#include "ui/features/meeting/meeting_minutes_options.h"
#include "ui/features/tasks/memo_search_field.h"
#include "ui/kit/state/ui_language_model.h"
#include "ui/kit/theme/asset_folder.h"
#include "ui/kit/widgets/history_row.h"
#include "ui/kit/widgets/menu_popup.h"
#include "ui/kit/widgets/orvane_ghost_button.h"
#include "ui/kit/widgets/orvane_icon_button.h"
#include "ui/kit/widgets/orvane_primary_button.h"
#include "ui/kit/widgets/orvane_secondary_button.h"
#include "ui/kit/widgets/orvane_tab_strip.h"
#include "ui/kit/widgets/speaker_segment_row.h"
#include "ui/kit/widgets/text_block_view.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;
using test::FakeAppContext;
using test::history::answer;
using test::history::dictation;
using test::history::meeting;
using test::history::transcribingMeeting;

// Counts back from the fake clock, so a record's age changes only when a test advances that clock.
// An argument of 60 * 30 gives a record thirty hours old.
Instant minutesAgo(FakeAppContext& shell, int minutes) {
  return shell.clock.now() - std::chrono::minutes(minutes);
}

// Each test gets a new fixture object, and with it an empty coordinator and its own clock. The
// pages and views are locals of the test bodies, so they are destroyed before the context and
// theme they were built with.
class HistoryScreenTest : public ::testing::Test {
 protected:
  // Replaces the whole history and the selection in one state change. Leaving out the second
  // argument clears the selection, so a test that publishes twice has to name the selected id
  // again to keep it.
  void publish(QList<HistoryRecord> records, std::optional<QString> selected = std::nullopt) {
    shell.coordinator.publish([&](OrvaneCoordinatorState& state) {
      state.history = SharedList<HistoryRecord>::of(records);
      state.selectedHistoryId = selected;
    });
  }
  // Handles the events that are pending now and returns. It does not wait for work that finishes
  // later; tests that depend on such work use waitUntil instead.
  void settle() { QCoreApplication::processEvents(); }
  // Reads the labels from the live strip in their order, so a comparison checks which tabs exist
  // and how they are arranged as well as their words.
  QStringList tabLabels(HistoryDetailView& view) {
    QStringList labels;
    for (int i = 0; i < view.tabStrip()->count(); ++i)
      labels << view.tabStrip()->tab(i)->label();
    return labels;
  }

  FakeAppContext shell;
  Theme theme{LumethColorScheme::light, defaultAssetFolder()};
};

// --- The page ---

TEST_F(HistoryScreenTest, SelectionOpensTheDetailAndNoneKeepsIt) {
  // Published before the page is built, so the page has to take the selection from the state it
  // finds and not from a later change.
  publish({dictation("d1", minutesAgo(shell, 5), "raw", "Hello."),
           dictation("d2", minutesAgo(shell, 9), "raw two", "Two.")},
          QStringLiteral("d1"));
  HistoryPage page(theme, *shell.context);
  ASSERT_NE(page.detail(), nullptr);
  EXPECT_EQ(page.currentView(), page.detail());
  EXPECT_EQ(page.detail()->record().id, "d1");

  // Only the selected id changes here; the page has to find d2 among the records published
  // earlier.
  shell.coordinator.publish(
      [](OrvaneCoordinatorState& state) { state.selectedHistoryId = QStringLiteral("d2"); });
  EXPECT_EQ(page.detail()->record().id, "d2");
  // A selection that merely disappears from the state leaves the detail open. Returning to the
  // list takes the back button, as the next test shows.
  shell.coordinator.publish([](OrvaneCoordinatorState& state) { state.selectedHistoryId.reset(); });
  ASSERT_NE(page.detail(), nullptr);
  EXPECT_EQ(page.currentView(), page.detail());
}

TEST_F(HistoryScreenTest, RowClickSelectsAndBackClears) {
  publish({dictation("d1", minutesAgo(shell, 5), "raw", "Hello.")});
  HistoryPage page(theme, *shell.context);
  EXPECT_EQ(page.currentView(), page.list());
  // Rows are found by kind and id together, "voice:d1", while the coordinator's calls and the
  // context menu use the bare id "d1".
  ASSERT_NE(page.row("voice:d1"), nullptr);
  page.row("voice:d1")->activate();
  // Comparing the whole log, not just its last entry, also proves that one activation makes one
  // call.
  EXPECT_EQ(shell.coordinator.log.calls, QStringList{"selectHistory(d1)"});
  EXPECT_EQ(page.currentView(), page.detail());
  page.detail()->backButton()->activate();
  // Going back is sent to the coordinator as a selection of nothing, and this time the page does
  // return to its list.
  EXPECT_EQ(shell.coordinator.log.calls.last(), "selectHistory(none)");
  EXPECT_EQ(page.currentView(), page.list());
}

TEST_F(HistoryScreenTest, SelectedAnswerWinsAndLeavingClearsBoth) {
  AgentAnswerController& answers = shell.coordinator.answerController();
  // The answers are loaded before one is submitted, and a1 is created through the controller
  // itself, because answers are not part of the state that publish() fills.
  test::runTask(answers.load());
  test::runTask(answers.submit(QStringLiteral("a1"), QStringLiteral("How far is the moon?"),
                               QDateTime::currentDateTimeUtc(), QStringLiteral("en")));
  // The dictation is already selected when the answer is, so both compete for the page and the
  // answer has to win.
  publish({dictation("d1", minutesAgo(shell, 5), "raw", "Hello.")}, QStringLiteral("d1"));
  HistoryPage page(theme, *shell.context);
  answers.select(QStringLiteral("a1"));
  ASSERT_NE(page.answerView(), nullptr);
  EXPECT_EQ(page.currentView(), page.answerView());
  page.answerView()->backButton()->activate();
  EXPECT_FALSE(answers.selected().has_value());
  // Both selections have to go. If d1 stayed open, closing the answer would uncover its detail
  // instead of the list.
  EXPECT_FALSE(page.openedId().has_value());
  EXPECT_EQ(shell.coordinator.log.calls.last(), "selectHistory(none)");
  // Pending events are handled first, so a view change that was queued by the back button has
  // happened before the current view is read.
  settle();
  EXPECT_EQ(page.currentView(), page.list());
}

TEST_F(HistoryScreenTest, DeletedRecordFallsBackToTheList) {
  publish({dictation("d1", minutesAgo(shell, 5), "raw", "Hello.")}, QStringLiteral("d1"));
  HistoryPage page(theme, *shell.context);
  EXPECT_EQ(page.currentView(), page.detail());
  // The selection still names d1 although the record is gone, so the page cannot rely on the id
  // alone to decide what it shows.
  publish({}, QStringLiteral("d1"));
  EXPECT_EQ(page.currentView(), page.list());
  // The opened id survives the fallback: the list appears because the record cannot be found, not
  // because the id was cleared.
  EXPECT_EQ(page.openedId(), "d1");
  // The page is never shown in this test, so isVisible() would be false for all its children.
  // isVisibleTo(&page) tells whether the child would appear if the page did.
  EXPECT_TRUE(page.emptyState()->isVisibleTo(&page));
}

TEST_F(HistoryScreenTest, CountFollowsSearchAndFilter) {
  publish({dictation("d1", minutesAgo(shell, 5), "book a flight", "Book a flight."),
           meeting("m1", minutesAgo(shell, 50)),
           dictation("d2", minutesAgo(shell, 60 * 30), "groceries", "Groceries.")});
  HistoryPage page(theme, *shell.context);
  // One page goes through all the cases, so each sets both filter and search and inherits nothing.
  // "FLIGHT" finds "Book a flight.", which shows that case is ignored; the answer filter gives 0
  // because no answer exists here.
  const struct {
    HistoryFilter filter;
    QString search;
    int count;
  } cases[] = {{HistoryFilter::all, "", 3},      {HistoryFilter::voice, "", 2},
               {HistoryFilter::meeting, "", 1},  {HistoryFilter::all, "FLIGHT", 1},
               {HistoryFilter::all, "zebra", 0}, {HistoryFilter::answer, "", 0}};
  for (const auto& c : cases) {
    page.setFilter(c.filter);
    page.setSearch(c.search);
    EXPECT_EQ(page.itemCount(), c.count) << c.search.toStdString();
    // The space after the number matters: without it an expected 1 would also accept a text that
    // starts with 10.
    EXPECT_TRUE(page.countView()->text().startsWith(QString::number(c.count) + u' '));
    EXPECT_EQ(page.emptyState()->isVisibleTo(&page), c.count == 0);
  }
}

// The search field's outline eases to its stronger colour while the field has the keyboard
// focus and back when it loses it.
TEST_F(HistoryScreenTest, TheSearchOutlineIsStrongerWhileFocused) {
  publish({dictation("d1", minutesAgo(shell, 5), "raw", "Hello.")});
  HistoryPage page(theme, *shell.context);
  page.resize(900, 600);
  page.show();
  MemoSearchField* field = page.searchField();
  const auto outlineColour = [field] {
    // The left end of the outline, half way down: only the outline's pen paints there.
    return field->grab().toImage().pixelColor(0, field->height() / 2);
  };
  const QColor rest = outlineColour();
  EXPECT_EQ(field->focusOutline(), 0);

  // Real focus depends on the window being active, which a test run cannot count on. Sending the
  // event straight to the inner line edit gives the same signal without that dependency.
  QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
  QCoreApplication::sendEvent(field->edit(), &focusIn);
  // The colour is sampled only once the easing has reached its end, since a sample taken on the
  // way would depend on timing.
  test::runTask(test::waitUntil([&] { return field->focusOutline() == 1; }));
  const QColor focused = outlineColour();
  EXPECT_NE(focused, rest);

  QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(field->edit(), &focusOut);
  test::runTask(test::waitUntil([&] { return field->focusOutline() == 0; }));
  // Exact equality with the first sample can be asked for because the wait above ends at 0, the
  // value the outline started from.
  EXPECT_EQ(outlineColour(), rest);
}

TEST_F(HistoryScreenTest, StorageLineOnlyForAllAndAnswers) {
  AgentAnswerController& answers = shell.coordinator.answerController();
  // A folder where the answers file should be: the store cannot be read.
  ASSERT_TRUE(QDir().mkpath(answers.filePath()));
  test::runTask(answers.load());
  // Makes sure the error really exists. Without it the expected false values below would hold for
  // the wrong reason.
  ASSERT_TRUE(answers.storageError().has_value());
  HistoryPage page(theme, *shell.context);
  // The error concerns the stored answers, so the line belongs to the two filters that include
  // answers and stays away from those that show only records.
  const std::pair<HistoryFilter, bool> cases[] = {{HistoryFilter::all, true},
                                                  {HistoryFilter::voice, false},
                                                  {HistoryFilter::meeting, false},
                                                  {HistoryFilter::answer, true}};
  for (const auto& [filter, shown] : cases) {
    page.setFilter(filter);
    EXPECT_EQ(page.storageErrorLine()->isVisibleTo(&page), shown);
  }
}

TEST_F(HistoryScreenTest, ContextMenuCopyFollowsTheCopyText) {
  publish({dictation("d1", minutesAgo(shell, 5), "raw", "Hello."),
           transcribingMeeting("m1", minutesAgo(shell, 9))});
  HistoryPage page(theme, *shell.context);
  page.openContextMenu("m1", QPoint(10, 10));
  ASSERT_NE(page.contextMenu(), nullptr);
  // A meeting that is still being transcribed has no text to copy yet. The first row is kept but
  // disabled, so the menu has the same shape for each of the two records.
  EXPECT_FALSE(page.contextMenu()->rows()[0].enabled);
  EXPECT_TRUE(page.contextMenu()->rows()[1].separator);
  page.contextMenu()->close();
  page.openContextMenu("d1", QPoint(10, 10));
  EXPECT_TRUE(page.contextMenu()->rows()[0].enabled);
  // The raw text "raw" differs from the final "Hello.", and the label says which of the two is
  // copied.
  EXPECT_EQ(page.contextMenu()->rows()[0].label, "Copy polished text");
  page.contextMenu()->close();
}

TEST_F(HistoryScreenTest, SecondaryClickOpensTheMenuAtThePointer) {
  publish({dictation("d1", minutesAgo(shell, 5), "raw", "Hello.")});
  HistoryPage page(theme, *shell.context);
  // The page needs a size and has to be shown, so that the row is laid out and the point (40, 20)
  // lies inside it.
  page.resize(900, 700);
  page.show();
  QTest::mouseClick(page.row("voice:d1"), Qt::RightButton, {}, QPoint(40, 20));
  ASSERT_NE(page.contextMenu(), nullptr);
  // The secondary click must not count as an ordinary click as well, which would log a
  // selectHistory call.
  EXPECT_TRUE(shell.coordinator.log.calls.isEmpty());
  page.contextMenu()->close();
}

TEST_F(HistoryScreenTest, LongPressOpensTheMenuAndTheReleaseOpensNothing) {
  publish({dictation("d1", minutesAgo(shell, 5), "raw", "Hello.")});
  HistoryPage page(theme, *shell.context);
  page.resize(900, 700);
  page.show();
  HistoryRow* row = page.row("voice:d1");
  QTest::mousePress(row, Qt::LeftButton, {}, QPoint(40, 20));
  // The press is held by moving the fake clock on by exactly the long press time, so nothing waits
  // in real time. The button is still down when the menu appears.
  shell.clock.advance(HistoryPage::kLongPress);
  ASSERT_NE(page.contextMenu(), nullptr);
  // The release lands where the press did, which would normally complete a click. The empty log
  // shows that the long press has used it up.
  QTest::mouseRelease(row, Qt::LeftButton, {}, QPoint(40, 20));
  EXPECT_TRUE(shell.coordinator.log.calls.isEmpty());
  page.contextMenu()->close();
}

TEST_F(HistoryScreenTest, DeleteAsksAndCancelKeeps) {
  publish({dictation("d1", minutesAgo(shell, 5), "raw", "Hello.")});
  HistoryPage page(theme, *shell.context);
  page.row("voice:d1")->deleteButton()->activate();
  ASSERT_NE(page.deleteDialog(), nullptr);
  page.cancelDelete();
  // Gives a deletion that was queued by mistake the chance to run before the log is checked for
  // being empty.
  settle();
  EXPECT_FALSE(page.pendingDelete().has_value());
  EXPECT_TRUE(shell.coordinator.log.calls.isEmpty());
  // The second half asks through the page instead of the row's button, with the bare record id.
  page.askToDelete("d1");
  page.confirmDelete();
  // The deletion does not have to reach the coordinator before confirmDelete() returns, so the
  // test waits for the first logged call.
  test::runTask(test::waitUntil([&] { return !shell.coordinator.log.calls.isEmpty(); }));
  // The log holds this single entry for the whole test, so the cancelled attempt added nothing.
  EXPECT_EQ(shell.coordinator.log.calls, QStringList{"deleteHistoryRecord(d1)"});
}

// --- The detail ---

TEST_F(HistoryScreenTest, TheOpenRecordFollowsTheLanguage) {
  publish({meeting("m1", minutesAgo(shell, 5))}, QStringLiteral("m1"));
  HistoryPage page(theme, *shell.context);
  ASSERT_NE(page.detail(), nullptr);
  EXPECT_EQ(tabLabels(*page.detail()).first(), "Transcript");
  // The language changes under a page that is already open; it is not built again, so the detail
  // has to renew its own labels.
  ASSERT_TRUE(shell.context->uiLanguage().select(LumethUILanguage::zhHans));
  const QString chinese = shell.context->l10n().string(QStringLiteral("historyTabTranscript"));
  // If the translation were the same as the English word, the last check would pass even when
  // nothing was updated.
  ASSERT_NE(chinese, "Transcript");
  EXPECT_EQ(tabLabels(*page.detail()).first(), chinese);
}

TEST_F(HistoryScreenTest, DictationOpensOnDraftWithoutEdit) {
  const HistoryRecord refined = dictation("d1", minutesAgo(shell, 5), "raw", "Refined.");
  HistoryDetailView view(theme, *shell.context, refined);
  EXPECT_EQ(view.selectedTab(), HistoryTab::polished);
  // The raw and refined texts differ, so the first tab is called Draft. When both are the same, as
  // in the second view below, it is called Transcript.
  EXPECT_EQ(tabLabels(view), (QStringList{"Draft", "Original"}));
  EXPECT_EQ(view.editButton(), nullptr);
  EXPECT_EQ(view.revisionNote(), nullptr);

  HistoryDetailView same(theme, *shell.context,
                         dictation("d2", minutesAgo(shell, 5), "same", "same"));
  EXPECT_EQ(tabLabels(same), (QStringList{"Transcript", "Original"}));

  // withUserEdit() leaves the original untouched and returns the corrected record, dereferenced
  // here because a correction is expected to succeed. It is the record's first, hence "revision 1"
  // below.
  const HistoryRecord corrected = *refined.withUserEdit(shell.clock.now(), 1s, "Fixed.");
  HistoryDetailView edited(theme, *shell.context, corrected);
  ASSERT_NE(edited.revisionNote(), nullptr);
  EXPECT_TRUE(static_cast<TextBlockView*>(edited.revisionNote())->text().contains("revision 1"));
}

TEST_F(HistoryScreenTest, MeetingWithSummaryOpensOnItsMinutes) {
  HistoryDetailView view(theme, *shell.context, meeting("m1", minutesAgo(shell, 5)));
  // The first tab shown depends on what the record holds: with a summary it is the minutes, while
  // the plain meeting below opens on its transcript.
  EXPECT_EQ(view.selectedTab(), HistoryTab::summary);
  ASSERT_NE(view.minutesTab(), nullptr);
  EXPECT_NE(view.minutesTab()->summaryRow(), nullptr);
}

// A completed meeting without segments: its transcript is plain text that can be edited.
HistoryRecord plainMeeting(Instant at) {
  HistoryRecord record = meeting("p1", at);
  record.segments.clear();
  // The minutes are reset along with the segments, because a meeting that has a summary opens on
  // that tab and the edit test expects the transcript.
  record.meetingMinutesStatus = MeetingMinutesStatus::notStarted;
  record.summary.clear();
  return record;
}

TEST_F(HistoryScreenTest, EditLatencyFromBodyShownToFirstChange) {
  HistoryDetailView view(theme, *shell.context, plainMeeting(minutesAgo(shell, 5)));
  ASSERT_EQ(view.selectedTab(), HistoryTab::transcript);
  // Time spent reading counts: the latency starts when the body is shown, not when editing begins.
  // 1500 ms here and 500 ms in the editor make the 2000 ms expected below.
  shell.clock.advance(1500ms);
  view.startEditing();
  ASSERT_NE(view.saveButton(), nullptr);
  // Nothing differs from the stored text yet, so there is nothing to save.
  EXPECT_FALSE(view.saveButton()->isEnabled());
  shell.clock.advance(500ms);
  view.editor()->moveCursor(QTextCursor::End);
  view.editor()->insertPlainText("!");
  EXPECT_EQ(view.editLatency(), std::chrono::microseconds(2000ms));
  EXPECT_TRUE(view.saveButton()->isEnabled());
  shell.clock.advance(3s);
  // Removing the "!" restores the stored text, so saving is disabled again. The latency stays at
  // the first change; measured anew it would be 5000 ms.
  view.editor()->textCursor().deletePreviousChar();
  EXPECT_FALSE(view.saveButton()->isEnabled());
  EXPECT_EQ(view.editLatency(), std::chrono::microseconds(2000ms));
  view.editor()->insertPlainText("?");
  view.saveButton()->activate();
  // Saving finishes later, and the end of editing is the sign that the coordinator has been
  // called.
  test::runTask(test::waitUntil([&] { return !view.isEditing(); }));
  ASSERT_EQ(shell.coordinator.editLatencies.size(), 1);
  EXPECT_EQ(shell.coordinator.editLatencies[0], std::chrono::microseconds(2000ms));
  // The text carries only the "?", since the "!" was deleted before saving, yet the latency
  // recorded is the one from typing the "!".
  EXPECT_EQ(shell.coordinator.log.calls.last(),
            "recordUserEdit(p1, We ship the beta on Friday. Then QA signs off Thursday.?)");
}

// A recording on disk, as a record that can be transcribed again has one.
QString recordingFile(FakeAppContext& shell, const QString& name) {
  const QString path = QDir(shell.paths.appDataDir()).filePath(name);
  QFile file(path);
  // Opening for writing creates an empty file, which is enough where only its existence counts.
  // EXPECT is used because ASSERT cannot be used in a function that returns a value.
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  return path;
}

TEST_F(HistoryScreenTest, RetranscribeWaitsForTheEditToEnd) {
  HistoryRecord record = plainMeeting(minutesAgo(shell, 5));
  record.audioFilePath = recordingFile(shell, QStringLiteral("p1.wav"));
  HistoryDetailView view(theme, *shell.context, record);
  EXPECT_TRUE(view.retranscribeButton()->isEnabled());
  view.startEditing();
  // A new transcription would replace the text being corrected, so the button waits and its
  // tooltip says what to do first.
  EXPECT_FALSE(view.retranscribeButton()->isEnabled());
  EXPECT_EQ(view.retranscribeButton()->toolTip(), "Save or cancel your correction first");
  view.cancelEditing();
  EXPECT_TRUE(view.retranscribeButton()->isEnabled());
}

TEST_F(HistoryScreenTest, LiveProgressIsWhatCopyCopies) {
  const HistoryRecord running = transcribingMeeting("m1", minutesAgo(shell, 5));
  MeetingTranscriptionProgress progress;
  // These words exist only in the progress map, under the record's id. Copying them proves that
  // the view looks there and not just at the record it was given.
  progress.text = QStringLiteral("streamed words so far");
  shell.coordinator.publish([&](OrvaneCoordinatorState& state) {
    state.history = SharedList<HistoryRecord>::of({running});
    state.meetingTranscriptionProgress =
        Shared<MeetingTranscriptionProgressMap>::of({{QStringLiteral("m1"), progress}});
  });
  HistoryDetailView view(theme, *shell.context, running);
  ASSERT_TRUE(view.copyButton()->isEnabled());
  view.copyButton()->activate();
  test::runTask(test::waitUntil([&] { return !shell.coordinator.log.calls.isEmpty(); }));
  EXPECT_EQ(shell.coordinator.log.calls, QStringList{"copy(streamed words so far)"});
}

// Gives the path without creating the folder. One test below relies on the folder staying absent,
// and another puts a file in its place.
QString exportsOf(FakeAppContext& shell) {
  return QDir(shell.paths.appDataDir()).filePath(QStringLiteral("exports"));
}

TEST_F(HistoryScreenTest, ExportWithoutSavePanelWritesIntoExportsAndReplaces) {
  HistoryRecord record = meeting("m1", minutesAgo(shell, 5));
  // Used as it stands, this title would lead out of the exports folder. Finding exactly one file
  // in that folder afterwards shows where the export went.
  record.meetingTitle = QStringLiteral("../../etc/passwd");
  HistoryDetailView view(theme, *shell.context, record);
  // The meeting has a summary and opens on its minutes, so the transcript has to be chosen before
  // it can be exported.
  view.selectTab(HistoryTab::transcript);
  ASSERT_TRUE(view.exportButton()->isEnabled());
  view.exportButton()->activate();
  // The file is revealed once the export is done, so this wait also covers the writing.
  test::runTask(test::waitUntil([&] { return !shell.files.revealed.isEmpty(); }));
  const QStringList written = QDir(exportsOf(shell)).entryList(QDir::Files);
  ASSERT_EQ(written.size(), 1);
  EXPECT_FALSE(written[0].contains(u'/'));
  EXPECT_EQ(shell.files.revealed[0], QDir(exportsOf(shell)).filePath(written[0]));

  // The title and time stay the same and only the words change, so the second export gets the same
  // file name.
  record.segments[0].text = QStringLiteral("Changed words.");
  view.setRecord(record);
  view.exportButton()->activate();
  test::runTask(test::waitUntil([&] { return shell.files.revealed.size() == 2; }));
  // The same listing as before means that the file was replaced, not that a second one was put
  // beside it. The content check below shows that the new words arrived.
  EXPECT_EQ(QDir(exportsOf(shell)).entryList(QDir::Files), written);
  QFile file(QDir(exportsOf(shell)).filePath(written[0]));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains("Changed words."));
  EXPECT_FALSE(view.alertMessage().has_value());
}

TEST_F(HistoryScreenTest, SavePanelTakesTheExportWhereThereIsOne) {
  shell.files.hasSavePanel = true;
  HistoryDetailView view(theme, *shell.context, meeting("m1", minutesAgo(shell, 5)));
  view.selectTab(HistoryTab::transcript);
  view.exportButton()->activate();
  test::runTask(test::waitUntil([&] { return !shell.files.savedNames.isEmpty(); }));
  EXPECT_TRUE(shell.files.revealed.isEmpty());
  // With a save panel the default folder is not used, so it is not even created.
  EXPECT_FALSE(QDir(exportsOf(shell)).exists());
}

TEST_F(HistoryScreenTest, FailingWriteShowsExportFailed) {
  QFile blocker(exportsOf(shell));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
  blocker.close();
  HistoryDetailView view(theme, *shell.context, meeting("m1", minutesAgo(shell, 5)));
  view.selectTab(HistoryTab::transcript);
  view.exportButton()->activate();
  test::runTask(test::waitUntil([&] { return view.alertMessage().has_value(); }));
  // Only the beginning is compared, because the rest of the message depends on the error reported.
  EXPECT_TRUE(view.alertMessage()->startsWith("Export failed: "));
  EXPECT_TRUE(shell.files.revealed.isEmpty());
  view.dismissAlert();
  EXPECT_FALSE(view.alertMessage().has_value());
}

TEST_F(HistoryScreenTest, MissingAudioDisablesAudioAfterTheCheck) {
  const QString audio = QDir(shell.paths.appDataDir()).filePath(QStringLiteral("m1.m4a"));
  QFile file(audio);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  HistoryRecord record = meeting("m1", minutesAgo(shell, 5));
  record.audioFilePath = audio;
  HistoryDetailView view(theme, *shell.context, record);
  // The view was built while the file existed, so the button starts enabled. Removing the file
  // afterwards is not noticed until the button is used.
  EXPECT_TRUE(view.audioButton()->isEnabled());
  QFile::remove(audio);
  shell.files.revealFails = true;
  view.audioButton()->activate();
  test::runTask(test::waitUntil([&] { return !view.audioButton()->isEnabled(); }));
  // The path was still handed over once; the button became disabled as a result of that failed
  // attempt.
  EXPECT_EQ(shell.files.revealed, QStringList{audio});
}

TEST_F(HistoryScreenTest, LongTranscriptGetsItsRowsAsItScrolls) {
  HistoryRecord record = plainMeeting(minutesAgo(shell, 5));
  // Segment i runs from i * 5 to i * 5 + 4 seconds, so segment 3 covers 15 to 19 and one second
  // separates neighbours.
  for (int i = 0; i < 200; ++i)
    record.segments.append(SpeakerSegment{QStringLiteral("s%1").arg(i), QStringLiteral("Speaker 1"),
                                          i * 5.0, i * 5.0 + 4, QStringLiteral("Words %1").arg(i)});
  HistoryDetailView view(theme, *shell.context, record);
  view.resize(900, 600);
  view.show();
  const auto rows = [&] { return view.body()->findChildren<SpeakerSegmentRow*>().size(); };
  EXPECT_EQ(rows(), HistoryDetailView::kSegmentBatch);
  while (rows() < 200) {
    const qsizetype before = rows();
    // Lets the layout take in the rows just added, so that the scroll bar's maximum is current
    // before the view jumps to it.
    QCoreApplication::processEvents();
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    // Each jump to the end has to bring at least one more row; otherwise the loop would never
    // finish.
    ASSERT_GT(rows(), before);
  }
}

// --- The minutes tabs ---

TEST_F(HistoryScreenTest, NeverStartedMinutesShowTheOptionsAtOnce) {
  HistoryRecord record = transcribingMeeting("m1", minutesAgo(shell, 5));
  HistoryDetailView view(theme, *shell.context, record);
  view.selectTab(HistoryTab::summary);
  MinutesTab* tab = view.minutesTab();
  ASSERT_NE(tab, nullptr);
  ASSERT_NE(tab->options(), nullptr);
  EXPECT_EQ(tab->summaryRow(), nullptr);
  // The identity joins the record's id with a flag. It is false here, where the options show by
  // themselves, and true in the last test, where the user opens them over existing minutes.
  EXPECT_EQ(tab->optionsIdentity(), "minutes-m1-false");
  EXPECT_EQ(tab->options()->saveButton()->label(), "Generate notes");
  // There are no minutes to go back to, so cancelling would have no meaning.
  EXPECT_EQ(tab->options()->cancelButton(), nullptr);
  EXPECT_FALSE(tab->options()->saveButton()->isEnabled());
}

TEST_F(HistoryScreenTest, SupplementalNoteNeverForTheCustomTemplate) {
  // The stored prompt is the same in each case, so only the template decides about the note. An
  // unknown stored value still gets a readable name and keeps the note.
  const struct {
    QString stored;
    QString name;
    bool note;
  } cases[] = {{"project_sync", "Conclusions + to-do items", true},
               {"nonsense", "Configure default template", true},
               {"custom", "Custom Template", false}};
  for (const auto& c : cases) {
    HistoryRecord record = meeting("m1", minutesAgo(shell, 5));
    record.meetingMinutesTemplate = c.stored;
    record.meetingMinutesCustomPrompt = QStringLiteral("Keep it short");
    HistoryDetailView view(theme, *shell.context, record);
    MinutesTab* tab = view.minutesTab();
    ASSERT_NE(tab->summaryRow(), nullptr);
    EXPECT_EQ(tab->summaryRow()->findChild<TextBlockView*>("history-minutes-template")->text(),
              c.name);
    EXPECT_EQ(tab->summaryRow()->findChild<QWidget*>("history-minutes-supplemental") != nullptr,
              c.note)
        << c.stored.toStdString();
  }
}

TEST_F(HistoryScreenTest, SaveRegeneratesAndCloses) {
  HistoryRecord record = meeting("m1", minutesAgo(shell, 5));
  record.meetingMinutesCustomPrompt = QStringLiteral("Name owners");
  HistoryDetailView view(theme, *shell.context, record);
  view.minutesTab()->changeTemplateButton()->activate();
  ASSERT_TRUE(view.optionsOpen());
  MeetingMinutesInlineOptions* options = view.minutesTab()->options();
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(view.minutesTab()->optionsIdentity(), "minutes-m1-true");
  EXPECT_EQ(options->saveButton()->label(), "Regenerate notes");
  ASSERT_NE(options->cancelButton(), nullptr);
  options->saveButton()->activate();
  // The editor closes at once, before the wait below sees the request reach the coordinator.
  EXPECT_FALSE(view.optionsOpen());
  test::runTask(test::waitUntil([&] { return !shell.coordinator.minutesRetries.isEmpty(); }));
  // The editor offers no general template: a general record starts on actions.
  EXPECT_EQ(shell.coordinator.log.calls, QStringList{"retryMeetingMinutes(m1, actions)"});
  // Nothing was typed in this test: the instructions were taken from the record into the editor
  // and passed on unchanged.
  EXPECT_EQ(shell.coordinator.minutesRetries[0].customInstructions, "Name owners");
}

}  // namespace
}  // namespace orvane
