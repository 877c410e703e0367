// The tasks page over the real entry controller (temporary folder, fake reminder scheduler) and
// the fake coordinator: choosing, limiting and searching rows, the busy wrapper and its error
// line, delete with undo, edit in a dialog, the reminder links and the load error.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "core/src/capture/capture_entry_controller.h"
#include "tests/support/wait_until.h"
#include "tests/ui/features/tasks/tasks_fixtures.h"
#include "tests/ui/features/tasks/tasks_shell.h"
#include "ui/features/tasks/delete_memo_dialog.h"
#include "ui/features/tasks/entry_editor_dialog.h"
#include "ui/features/tasks/memo_search_field.h"
#include "ui/features/tasks/memo_segments.h"
#include "ui/features/tasks/record_row.h"
#include "ui/features/tasks/tasks_page.h"
#include "ui/kit/theme/asset_folder.h"
#include "ui/kit/widgets/orvane_ghost_button.h"
#include "ui/kit/widgets/orvane_primary_button.h"
#include "ui/kit/widgets/orvane_secondary_button.h"
#include "ui/kit/widgets/page_parts.h"
#include "ui/kit/widgets/text_block_view.h"

namespace orvane {
namespace {

using test::runTask;
using test::TasksShell;
using test::waitUntil;

EntryItem memo(int index, const char* source = "manual", bool todo = false) {
  EntryItem entry =
      EntryItem::make(QStringLiteral("m%1").arg(index, 2, 10, QLatin1Char('0')),
                      QStringLiteral("Memo number %1").arg(index), QString::fromLatin1(source),
                      test::fixtures::minutesFromReference(-index));
  if (todo)
    entry.task = EntryTask{};
  return entry;
}

// Tests seed the shell, call open(), press controls as a user would, and then compare the page
// with what the controller holds. Saving and deleting finish later on the event loop, so a wait
// has to come before such checks.
class TasksPageTest : public ::testing::Test {
 protected:
  // `page` is null until this has run. Contents that the page should find at its start have to be
  // in the controller before.
  void open(QSize size = QSize(900, 800)) {
    page = std::make_unique<TasksPage>(theme, *shell.context);
    page->resize(size);
    page->show();
  }
  // Ids in the order in which the page lists its rows.
  QStringList rowIds() const {
    QStringList ids;
    for (RecordRow* row : page->rows())
      ids << row->model().entry.id;
    return ids;
  }
  // Relies on an action marking the page busy before activate() returns. Were the flag set later,
  // this would return at once and the checks after it would run too early.
  void waitIdle() {
    runTask(waitUntil([this] { return !page->isBusy(); }));
  }
  // Reads the controller, not the page, so a test can tell a saved change from one that is merely
  // displayed. Gives a copy, or nothing once the entry is gone.
  std::optional<EntryItem> stored(const QString& id) {
    for (const EntryItem& entry : shell.coordinator.entries().entries())
      if (entry.id == id)
        return entry;
    return std::nullopt;
  }
  // Deletes through the row's actions and the confirmation, until the undo toast shows.
  void deleteConfirmed(const QString& id) {
    // The row's actions have to be open first, since the edit and delete buttons are hidden until
    // then.
    page->row(id)->toggleButton()->activate();
    page->row(id)->deleteButton()->activate();
    static_cast<DeleteMemoDialog*>(dialog("memo-delete-dialog"))->deleteButton()->activate();
    // Waits for a first toast, so it only works while no earlier one is in the list. The page may
    // still be busy when the toast appears, hence the second wait.
    runTask(waitUntil([this] { return !shell.coordinator.toasts.isEmpty(); }));
    waitIdle();
  }
  // Null when no such dialog is open. Callers cast the result without a check, so the name has to
  // belong to the type they expect.
  QDialog* dialog(const char* name) { return page->findChild<QDialog*>(QString::fromLatin1(name)); }

  // Members are destroyed in reverse order: the page goes first, then the shell and the theme it
  // was built with.
  Theme theme{LumethColorScheme::light, defaultAssetFolder()};
  TasksShell shell;
  std::unique_ptr<TasksPage> page;
};

TEST_F(TasksPageTest, ThirteenNotesShowTwelveUntilExpanded) {
  QList<EntryItem> notes;
  for (int i = 1; i <= 13; ++i)
    notes << memo(i);
  shell.seed(notes);
  open();
  EXPECT_EQ(page->rows().size(), 12);
  EXPECT_EQ(rowIds().first(), QStringLiteral("m01"));  // newest first
  EXPECT_EQ(page->heading()->text(), QStringLiteral("All memos · 13"));
  ASSERT_TRUE(page->showMoreButton()->isVisible());
  // 13 entries less the 12 shown leave 1.
  EXPECT_EQ(page->showMoreButton()->label(), QStringLiteral("Show 1 more"));
  page->showMoreButton()->activate();
  EXPECT_EQ(page->rows().size(), 13);
  EXPECT_EQ(page->showMoreButton()->label(), QStringLiteral("Show less"));
  page->showMoreButton()->activate();
  EXPECT_EQ(page->rows().size(), 12);
}

TEST_F(TasksPageTest, ExpansionIsKeptPerView) {
  QList<EntryItem> entries;
  for (int i = 1; i <= 13; ++i)
    entries << memo(i, "manual", true);
  shell.seed(entries);
  open();
  page->showMoreButton()->activate();
  EXPECT_EQ(page->rows().size(), 13);
  page->segments()->segment(1)->activate();
  EXPECT_EQ(page->view(), MemoView::todos);
  EXPECT_EQ(page->rows().size(), 10);
  EXPECT_EQ(page->heading()->text(), QStringLiteral("Todos · 13"));
  EXPECT_EQ(page->showMoreButton()->label(), QStringLiteral("Show 3 more"));
  page->segments()->segment(0)->activate();
  EXPECT_EQ(page->rows().size(), 13);
  EXPECT_TRUE(page->isExpanded(MemoView::all));
  EXPECT_FALSE(page->isExpanded(MemoView::todos));
}

// QLineEdit does not emit textEdited for setText(), so the field's own signal is emitted here by
// hand. Both steps must carry the same text.
void search(TasksPage& page, const QString& text) {
  page.searchField()->edit()->setText(text);
  emit page.searchField()->edited(text);
}

TEST_F(TasksPageTest, SearchMatchesContentAndSourceLabelAndLiftsTheLimit) {
  QList<EntryItem> entries;
  for (int i = 1; i <= 14; ++i)
    entries << memo(i, "voiceAgent");
  entries << memo(20, "manual");
  shell.seed(entries);
  open();
  // Surrounding spaces and case are ignored. No content holds the word "voice", so the 14 hits
  // come from the source, and all of them show although the usual limit is 12.
  search(*page, QStringLiteral(" VOICE "));
  EXPECT_EQ(page->rows().size(), 14);
  EXPECT_FALSE(rowIds().contains(QStringLiteral("m20")));
  EXPECT_EQ(page->heading()->text(), QStringLiteral("All memos · 14"));
  EXPECT_FALSE(page->showMoreButton()->isVisible());
  // Matches content this time. None of the numbers 1 to 14 contains "20", so one row is left.
  search(*page, QStringLiteral("number 20"));
  EXPECT_EQ(rowIds(), QStringList{"m20"});
  search(*page, QStringLiteral("nothing like this"));
  EXPECT_FALSE(page->heading()->isVisible());
  ASSERT_TRUE(page->searchEmpty()->isVisible());
  // Passes whether the page drops its rows or just hides them.
  EXPECT_TRUE(page->rows().isEmpty() || !page->rows().first()->isVisible());
  search(*page, QString());
  // With the search cleared the limit is back: 12 of the 15 entries show.
  EXPECT_EQ(page->rows().size(), 12);
}

TEST_F(TasksPageTest, NoOpenTodosSaysSo) {
  EntryItem done = memo(1, "manual", true);
  done.task->completedAt = test::fixtures::referenceTime();
  shell.seed({done, memo(2)});
  open();
  EXPECT_EQ(page->rows().size(), 2);
  page->setView(MemoView::todos);
  EXPECT_EQ(page->heading()->text(), QStringLiteral("Todos · 0"));
  ASSERT_TRUE(page->emptyLine()->isVisible());
  EXPECT_EQ(page->emptyLine()->findChild<TextBlockView*>()->text(),
            QStringLiteral("No open todos"));
  EXPECT_TRUE(page->rows().isEmpty());
}

TEST_F(TasksPageTest, OneActionAtATimeWithEveryRowControlDisabled) {
  EntryItem waiting = memo(1, "manual", true);
  waiting.task->reminder = EntryReminder{
      test::fixtures::minutesFromReference(60), EntryReminderStatus::pendingAuthorization, {}};
  shell.seed({waiting, memo(2, "manual", true)});
  open();
  // Keeps the coordinator's call from finishing, so that the busy state lasts long enough to be
  // looked at.
  shell.coordinator.outcome.hold();
  RecordRow* first = page->row(QStringLiteral("m01"));
  ASSERT_NE(first, nullptr);
  // For a reminder that awaits authorisation, the link asks the coordinator to manage the
  // notification permission.
  first->link()->activate();
  EXPECT_TRUE(page->isBusy());
  for (RecordRow* row : page->rows()) {
    EXPECT_FALSE(row->checkbox()->hasTapHandler());
    EXPECT_FALSE(row->toggleButton()->hasTapHandler());
  }
  // A second action while busy is ignored.
  page->runEntryAction([this] { return shell.coordinator.manageNotificationPermission(); });
  shell.coordinator.outcome.release();
  waitIdle();
  // One call, from the link. The second action was dropped, not queued, or it would have run after
  // the release.
  EXPECT_EQ(shell.coordinator.log.count("manageNotificationPermission"), 1);
  EXPECT_TRUE(page->row(QStringLiteral("m02"))->checkbox()->hasTapHandler());
}

TEST_F(TasksPageTest, AFailureShowsTheErrorLineUntilTheNextAction) {
  shell.seed({memo(1, "manual", true)});
  open();
  // Makes the next coordinator call fail. The page shows its own general text, not the "denied" of
  // the exception.
  shell.coordinator.outcome.failNext(OrvaneException(QStringLiteral("denied")));
  page->runEntryAction([this] { return shell.coordinator.manageNotificationPermission(); });
  waitIdle();
  EXPECT_EQ(page->errorText(), QStringLiteral("Could not save. The original record was kept."));
  EXPECT_TRUE(page->errorLine()->isVisible());
  // Held so that the checks below run while the second action is still under way: the old error
  // must go when an action starts, not when it succeeds.
  shell.coordinator.outcome.hold();
  page->runEntryAction([this] { return shell.coordinator.manageNotificationPermission(); });
  EXPECT_EQ(page->errorText(), std::nullopt);
  EXPECT_FALSE(page->errorLine()->isVisible());
  shell.coordinator.outcome.release();
  waitIdle();
}

TEST_F(TasksPageTest, TickingCompletesAndTickingAgainReopens) {
  shell.seed({memo(1, "manual", true)});
  open();
  page->row(QStringLiteral("m01"))->checkbox()->activate();
  waitIdle();
  // Looks at both sides: the entry in the controller and the row that shows it.
  EXPECT_TRUE(stored(QStringLiteral("m01"))->isCompleted());
  EXPECT_TRUE(page->row(QStringLiteral("m01"))->checkbox()->isChecked());
  page->row(QStringLiteral("m01"))->checkbox()->activate();
  waitIdle();
  EXPECT_FALSE(stored(QStringLiteral("m01"))->isCompleted());
}

TEST_F(TasksPageTest, TheFailedReminderLinkReconciles) {
  EntryItem failed = memo(1, "voiceAgent", true);
  failed.task->reminder =
      EntryReminder{test::fixtures::minutesFromReference(60), EntryReminderStatus::failed, {}};
  shell.seed({failed});
  open();
  // Done before the link is pressed, so that the retry can succeed this time.
  shell.reminders.statuses.clearFailures();
  // Taken now because seeding and opening may already have asked for the status; only the increase
  // counts.
  const int before = shell.reminders.authorizationStatusCalls;
  page->row(QStringLiteral("m01"))->link()->activate();
  waitIdle();
  EXPECT_GT(shell.reminders.authorizationStatusCalls, before);
  EXPECT_EQ(stored(QStringLiteral("m01"))->reminder()->status, EntryReminderStatus::scheduled);
  EXPECT_EQ(page->row(QStringLiteral("m01"))->statusLabel()->text(), QStringLiteral("Scheduled"));
}

TEST_F(TasksPageTest, OpeningOneRowsActionsClosesAnotherAndTypingClosesThem) {
  shell.seed({memo(1), memo(2)});
  open();
  page->row(QStringLiteral("m01"))->toggleButton()->activate();
  EXPECT_EQ(page->openActions(), QStringLiteral("m01"));
  EXPECT_TRUE(page->row(QStringLiteral("m01"))->editButton()->isVisible());
  page->row(QStringLiteral("m02"))->toggleButton()->activate();
  EXPECT_EQ(page->openActions(), QStringLiteral("m02"));
  EXPECT_FALSE(page->row(QStringLiteral("m01"))->editButton()->isVisible());
  // "M" matches both memos, so both rows stay in the list and it is the typing that closes the
  // actions. It also leaves m01 there for the next step.
  search(*page, QStringLiteral("M"));
  EXPECT_EQ(page->openActions(), std::nullopt);
  // Pressing the same toggle twice opens and then closes it.
  page->row(QStringLiteral("m01"))->toggleButton()->activate();
  page->row(QStringLiteral("m01"))->toggleButton()->activate();
  EXPECT_EQ(page->openActions(), std::nullopt);
}

TEST_F(TasksPageTest, CancellingTheDeleteDialogDeletesNothing) {
  shell.seed({memo(1)});
  open();
  page->row(QStringLiteral("m01"))->toggleButton()->activate();
  page->row(QStringLiteral("m01"))->deleteButton()->activate();
  // Asking to delete closes the row's actions straight away, before the dialog is answered.
  EXPECT_EQ(page->openActions(), std::nullopt);
  auto* confirm = static_cast<DeleteMemoDialog*>(dialog("memo-delete-dialog"));
  ASSERT_NE(confirm, nullptr);
  confirm->cancelButton()->activate();
  // The dialog does not vanish within the press but a little later, on the event loop.
  runTask(waitUntil([this] { return dialog("memo-delete-dialog") == nullptr; }));
  EXPECT_TRUE(stored(QStringLiteral("m01")).has_value());
  EXPECT_TRUE(shell.coordinator.toasts.isEmpty());
}

TEST_F(TasksPageTest, ConfirmingDeletesWithAnUndoThatOutlivesThePage) {
  shell.seed({memo(1), memo(2)});
  open();
  deleteConfirmed(QStringLiteral("m01"));
  EXPECT_FALSE(stored(QStringLiteral("m01")).has_value());
  EXPECT_EQ(rowIds(), QStringList{"m02"});
  // A copy, because its action is called after the page has been destroyed.
  const ToastItem toast = shell.coordinator.toasts.last();
  EXPECT_EQ(toast.title.messageKey, QStringLiteral("memoDeleted"));
  EXPECT_EQ(toast.message, LocalizedMessage::literal(QStringLiteral("Memo number 1")));
  EXPECT_EQ(toast.actionTitle->messageKey, QStringLiteral("captureUndo"));
  EXPECT_EQ(shell.coordinator.log.calls.last(), QStringLiteral("presentToast(memoDeleted, 6000)"));

  // From here on the undo can reach only what lives outside the page. An action that used the page
  // would touch a destroyed object.
  page.reset();
  toast.action();
  runTask(waitUntil([this] { return stored(QStringLiteral("m01")).has_value(); }));
  // The entry returns under its old id and with its old content.
  EXPECT_EQ(stored(QStringLiteral("m01"))->content, QStringLiteral("Memo number 1"));
}

TEST_F(TasksPageTest, AFailingUndoShowsItsToast) {
  shell.seed({memo(1), memo(2)});
  open();
  deleteConfirmed(QStringLiteral("m01"));
  // The file cannot be replaced any more: a folder now stands where it was.
  const QString file = shell.coordinator.entries().filePath();
  ASSERT_TRUE(QFile::remove(file));
  // mkpath() creates the missing parents too, so the file's own path becomes a folder that is not
  // empty.
  ASSERT_TRUE(QDir().mkpath(file + QStringLiteral("/blocked")));
  shell.coordinator.toasts.last().action();
  // The first toast is the one for the deletion; the second reports the failed undo.
  runTask(waitUntil([this] { return shell.coordinator.toasts.size() == 2; }));
  EXPECT_EQ(shell.coordinator.toasts.last().title.messageKey,
            QStringLiteral("captureCouldNotSaveTheOriginal"));
  EXPECT_EQ(shell.coordinator.toasts.last().message.resolve({}), QString());
  EXPECT_EQ(shell.coordinator.log.calls.last(),
            QStringLiteral("presentToast(captureCouldNotSaveTheOriginal, -)"));
}

TEST_F(TasksPageTest, EditingSavesThroughTheControllerAndConfirms) {
  shell.seed({memo(1, "manual", true)});
  open();
  page->row(QStringLiteral("m01"))->toggleButton()->activate();
  page->row(QStringLiteral("m01"))->editButton()->activate();
  auto* editor = static_cast<EntryEditorDialog*>(dialog("memo-edit-dialog"));
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->isModal());
  editor->editor()->contentEdit()->setPlainText(QStringLiteral("Memo number 1, edited"));
  // The deadline is switched on before its field is filled in.
  editor->editor()->setDeadlineOn(true);
  editor->editor()->deadlineField()->edit()->setText(QStringLiteral("2025-03-28"));
  editor->editor()->requestSave();
  runTask(waitUntil([this] { return !shell.coordinator.toasts.isEmpty(); }));
  EXPECT_EQ(stored(QStringLiteral("m01"))->content, QStringLiteral("Memo number 1, edited"));
  // Text with a day but no time is stored as a due day, so the row later shows it unchanged.
  EXPECT_EQ(stored(QStringLiteral("m01"))->task->dueDate, QStringLiteral("2025-03-28"));
  EXPECT_EQ(shell.coordinator.toasts.last().title.messageKey, QStringLiteral("memoUpdated"));
  EXPECT_EQ(shell.coordinator.log.calls.last(), QStringLiteral("presentToast(memoUpdated, 4000)"));
  // The toast can come before the dialog is gone, so its closing gets a wait of its own.
  runTask(waitUntil([this] { return dialog("memo-edit-dialog") == nullptr; }));
  EXPECT_EQ(page->row(QStringLiteral("m01"))->scheduleLines(), QStringList{"Due time: 2025-03-28"});
}

TEST_F(TasksPageTest, AnEditOfAnEntryDeletedMeanwhileKeepsTheDialogWithItsFields) {
  shell.seed({memo(1)});
  open();
  page->row(QStringLiteral("m01"))->toggleButton()->activate();
  page->row(QStringLiteral("m01"))->editButton()->activate();
  auto* editor = static_cast<EntryEditorDialog*>(dialog("memo-edit-dialog"));
  // Deletes behind the editor's back, straight through the controller, while the dialog still
  // holds the entry it was opened with.
  runTask(shell.coordinator.entries().deleteEntry(*stored(QStringLiteral("m01"))));
  editor->editor()->contentEdit()->setPlainText(QStringLiteral("Still here"));
  editor->editor()->requestSave();
  // Saving has to have begun when requestSave() returns, or this wait would end before the attempt
  // was made.
  runTask(waitUntil([editor] { return !editor->editor()->isSaving(); }));
  EXPECT_EQ(editor->editor()->errorText(),
            QStringLiteral("Could not save. The original record was kept."));
  EXPECT_EQ(editor->editor()->contentEdit()->toPlainText(), QStringLiteral("Still here"));
  // Still the same dialog, not a new one, so what the user typed is not lost.
  EXPECT_EQ(dialog("memo-edit-dialog"), editor);
  EXPECT_TRUE(shell.coordinator.toasts.isEmpty());
}

TEST_F(TasksPageTest, ALoadErrorOffersReload) {
  // Works on the controller's real file. Text that is not JSON makes the load() below end with an
  // error, which must be there before the page opens.
  QFile file(shell.coordinator.entries().filePath());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("{not json");
  file.close();
  runTask(shell.coordinator.entries().load());
  ASSERT_TRUE(shell.coordinator.entries().loadError().has_value());
  open();
  ASSERT_TRUE(page->loadErrorBlock()->isVisible());
  EXPECT_EQ(page->reloadButton()->label(), QStringLiteral("Reload"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // A valid document without entries, so the reload succeeds and the error block goes away.
  file.write(R"({"version":2,"entries":[],"pendingCancellations":[]})");
  file.close();
  page->reloadButton()->activate();
  waitIdle();
  EXPECT_FALSE(page->loadErrorBlock()->isVisible());
}

}  // namespace
}  // namespace orvane
