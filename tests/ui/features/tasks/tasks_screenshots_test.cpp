// The tasks section in the main window as the application builds it (the shell's section
// factory over the real entry controller), and screenshots of the page, narrow and wide, of
// the editor with its error line and of the delete confirmation, light and dark, English and
// Chinese.
#include <gtest/gtest.h>
#include <QLineEdit>
#include <QTest>
#include <list>

#include "tests/support/ui/main_window_shot.h"
#include "tests/ui/features/tasks/tasks_fixtures.h"
#include "tests/ui/features/tasks/tasks_shell.h"
#include "ui/features/tasks/delete_memo_dialog.h"
#include "ui/features/tasks/entry_editor_dialog.h"
#include "ui/features/tasks/record_row.h"
#include "ui/features/tasks/tasks_page.h"
#include "ui/kit/theme/asset_folder.h"
#include "ui/shell/main_window_view.h"

namespace orvane {
namespace {

using test::TasksShell;

// The window works on this shell, so the shell has to outlive the window.
std::unique_ptr<MainWindowView> mainWindowAtTasks(const Theme& theme, TasksShell& shell) {
  return test::mainWindowAt(theme, *shell.context, shell.coordinator, NavSection::tasks);
}

// Locals are destroyed in reverse order, so the window goes before the shell and the theme.
TEST(TasksSectionWiringTest, TheMainWindowShowsTheTasksPageOverTheEntryController) {
  Theme theme(LumethColorScheme::light, defaultAssetFolder());
  TasksShell shell;
  shell.seed(test::realisticMemos(LumethUILanguage::en));
  auto view = mainWindowAtTasks(theme, shell);
  view->resize(1280, 880);
  view->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  auto* page = qobject_cast<TasksPage*>(view->page());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->objectName(), QStringLiteral("page-tasks"));
  // One row for each entry of realisticMemos(), below the limit of the page.
  EXPECT_EQ(page->rows().size(), 8);
  // A change through the controller shows at once.
  test::runTask(shell.coordinator.entries().create(
      EntryItem::make(QStringLiteral("new"), QStringLiteral("Pick up the parcel"),
                      QStringLiteral("manual"), test::fixtures::minutesFromReference(1))));
  EXPECT_EQ(page->rows().size(), 9);
  // Created one minute after the reference time and so newer than all the others, which puts it on
  // top.
  EXPECT_EQ(page->rows().first()->model().entry.id, QStringLiteral("new"));
  // Other sections keep their placeholders.
  shell.coordinator.publish([](OrvaneCoordinatorState& s) { s.activeSection = NavSection::home; });
  // The cast gives null because the window now holds a page of another type.
  EXPECT_EQ(qobject_cast<TasksPage*>(view->page()), nullptr);
}

class TasksScreenshots : public ::testing::Test {
 protected:
  test::ScreenshotRunner runner;
  // A list, because its elements stay where they are when more are added. Windows built for
  // earlier shots refer to their shells, and a growing vector could move those.
  std::list<TasksShell> shells;

  // Adds a shell of its own for each shot, filled with entries in the language of that shot. It
  // lives until the test ends.
  TasksShell& shellFor(LumethUILanguage language) {
    TasksShell& shell = shells.emplace_back(language);
    shell.seed(test::realisticMemos(language));
    return shell;
  }
};

TEST_F(TasksScreenshots, TheTasksPageWideAndNarrow) {
  // Two window sizes with four shots each, eight files in all.
  for (const auto& [name, size] :
       {std::pair{"wide", QSize(1280, 880)}, std::pair{"narrow", QSize(760, 900)}}) {
    const QStringList files =
        runner.captureAll(QStringLiteral("tasks-page"), QString::fromLatin1(name), size,
                          [this](const test::ShotContext& shot) -> std::unique_ptr<QWidget> {
                            TasksShell& shell = shellFor(shot.language);
                            auto view = mainWindowAtTasks(shot.theme, shell);
                            // The failed reminder's actions are open.
                            if (auto* page = qobject_cast<TasksPage*>(view->page()))
                              if (RecordRow* row = page->row(QStringLiteral("memo-5")))
                                row->toggleButton()->activate();
                            return view;
                          });
    // Two colour schemes times two languages.
    EXPECT_EQ(files.size(), 4);
  }
}

TEST_F(TasksScreenshots, TheEditorOfAReminderWithItsErrorLine) {
  const QStringList files = runner.captureAll(
      QStringLiteral("tasks-editor"), QStringLiteral("reminder-error"), QSize(560, 560),
      [this](const test::ShotContext& shot) -> std::unique_ptr<QWidget> {
        TasksShell& shell = shellFor(shot.language);
        // Position 3 is the fourth entry, memo-4, whose reminder is scheduled. Reordering
        // realisticMemos() would put another entry in the editor.
        EntryItem dentist = test::realisticMemos(shot.language)[3];
        auto dialog = std::make_unique<EntryEditorDialog>(
            shot.theme, shot.l10n, shell.clock, dentist,
            [](EntryItem) -> QCoro::Task<void> { co_return; }, EntryTimePicker{});
        dialog->editor()->setDeadlineOn(true);
        dialog->editor()->reminderField()->edit()->setText(QStringLiteral("2025-03-14 09:00"));
        // Comes last, since the check runs on what the fields hold at this moment.
        dialog->editor()->requestSave();
        return dialog;
      });
  EXPECT_EQ(files.size(), 4);
}

TEST_F(TasksScreenshots, TheDeleteConfirmation) {
  const QStringList files =
      runner.captureAll(QStringLiteral("tasks-delete"), QStringLiteral("confirm"), QSize(440, 200),
                        [](const test::ShotContext& shot) -> std::unique_ptr<QWidget> {
                          // The dialog needs only theme and texts, so no shell is set up here.
                          return std::make_unique<DeleteMemoDialog>(shot.theme, shot.l10n);
                        });
  EXPECT_EQ(files.size(), 4);
}

}  // namespace
}  // namespace orvane
