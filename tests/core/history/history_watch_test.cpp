// Another program's hand on "history.json" or its journal while the program is idle (a sync
// tool, a clean-up, an older copy put back): the watch on the folder sees it, the whole newest
// list is written, and a kill after that keeps every record. Each case ends as the next start
// would find the files (a store of their own over a copy of them).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <functional>

#include "core/src/history/history_folder_watch.h"
#include "core/src/history/history_journal.h"
#include "core/src/history/history_store.h"
#include "tests/core/history/history_files.h"
#include "tests/core/history/history_test_records.h"
#include "tests/core/history/next_start.h"
#include "tests/support/captured_log.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"

namespace orvane {
namespace {

using test::runTask;

// How long the system may take to tell of a change of the folder: a hang guard, not a timing.
constexpr int kNoticeGuardMs = 20000;

QList<HistoryRecord> earlierRecords(int count) {
  return test::earlierDictations(count, "an earlier dictation: ");
}

void rename(const QString& from, const QString& to) {
  ASSERT_EQ(::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()), 0);
}

// Fifty records in the file and three dictations since, kept by the journal alone (as new
// dictations are: the file follows only now and then).
class HistoryWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::writeFile(historyPath(), HistoryStore::encode(earlierRecords(kInFile)));
    store_ = std::make_unique<HistoryStore>(historyPath(), root_.path(), clock_,
                                            HistoryStore::DurationProbe{});
    store_->watchFilesWith(scheduler_);
    list_ = runTask(store_->load());
    settle();
    for (int n = kInFile + 1; n <= kInFile + kInJournal; ++n) {
      dictate(n);
      if (n == kInFile + 1)
        firstJournal_ = test::readFile(journalPath());
    }
    settle();
    ASSERT_EQ(HistoryJournal::read(journalPath()).changes.size(), kInJournal);
  }

  QString historyPath() const { return root_.filePath(QStringLiteral("history.json")); }
  QString journalPath() const { return HistoryJournal::pathFor(historyPath()); }

  void dictate(int n) {
    list_.prepend(test::numberedDictation(n));
    ASSERT_TRUE(runTask(store_->saveChange(list_, HistoryChange::put(list_.first()), false)));
  }

  // The changes of the folder so far are looked at, and whatever that asked for is done.
  void settle() {
    scheduler_.advance(HistoryFolderWatch::kSettle);
    runTask(store_->drained());
  }
  // Once the system has told the watch of a change: a check is due.
  bool noticed() {
    QElapsedTimer guard;
    guard.start();
    while (scheduler_.pendingCount() == 0) {
      if (guard.hasExpired(kNoticeGuardMs))
        return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      QThread::msleep(5);
    }
    return true;
  }

  // What a start finds if the program is killed now.
  QList<HistoryRecord> loadAfresh() { return nextStart_.load(root_.path()); }

  static constexpr int kInFile = 50;
  static constexpr int kInJournal = 3;

  QTemporaryDir root_;
  test::FakeClock clock_;
  test::FakeScheduler scheduler_;
  test::NextStart nextStart_{clock_};
  std::unique_ptr<HistoryStore> store_;
  QList<HistoryRecord> list_;
  QByteArray firstJournal_;  // the journal as the first dictation left it
};

// The files of the folder, and the journal as the first of the three dictations left it.
struct Folder {
  QString history;
  QString journal;
  QByteArray firstJournal;
};

struct Tampering {
  const char* name;
  std::function<void(const Folder& folder)> apply;
};

void PrintTo(const Tampering& tampering, std::ostream* out) {
  *out << tampering.name;
}

class TamperedWhileIdleTest : public HistoryWatchTest,
                              public ::testing::WithParamInterface<Tampering> {};

TEST_P(TamperedWhileIdleTest, TheNextStartHasEveryRecord) {
  GetParam().apply(Folder{historyPath(), journalPath(), firstJournal_});
  if (HasFatalFailure())
    return;
  ASSERT_TRUE(noticed());
  settle();

  EXPECT_EQ(loadAfresh(), list_);
  // Written whole with the newest list; a journal beside it holds nothing it lacks.
  EXPECT_EQ(HistoryStore::decode(test::readFile(historyPath())), list_);
}

INSTANTIATE_TEST_SUITE_P(
    Files, TamperedWhileIdleTest,
    ::testing::Values(
        Tampering{"historyDeleted", [](const Folder& folder) { QFile::remove(folder.history); }},
        // The file as it was two records ago, put back by a sync tool.
        Tampering{"historyReplacedByAnOlderCopy",
                  [](const Folder& folder) {
                    const QString older = folder.history + QStringLiteral(".older");
                    test::writeFile(older, HistoryStore::encode(earlierRecords(48)));
                    rename(older, folder.history);
                  }},
        Tampering{"journalDeleted", [](const Folder& folder) { QFile::remove(folder.journal); }},
        // The journal as the first of the three dictations left it.
        Tampering{"journalReplacedByAnOlderCopy",
                  [](const Folder& folder) {
                    const QString older = folder.journal + QStringLiteral(".older");
                    test::writeFile(older, folder.firstJournal);
                    rename(older, folder.journal);
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// The journal deleted, and a dictation before anything looked: its entry does not go to the file
// the journal had open (deleted with it) nor to a new one at the path, which would not lead from
// the file to the list; the dictation is saved by a write of the whole list.
TEST_F(HistoryWatchTest, ADictationAfterTheJournalWasDeletedIsSavedWithTheWholeList) {
  QFile::remove(journalPath());
  dictate(kInFile + kInJournal + 1);
  runTask(store_->drained());

  EXPECT_EQ(HistoryStore::decode(test::readFile(historyPath())), list_);
  EXPECT_EQ(loadAfresh(), list_);
  // The journal starts afresh over that file: the next dictation is kept by it.
  dictate(kInFile + kInJournal + 2);
  runTask(store_->drained());
  EXPECT_EQ(HistoryJournal::read(journalPath()).changes.size(), 1);
  EXPECT_EQ(loadAfresh(), list_);
}

// The writer's own writes change the folder too (its renames, its journal made and removed):
// they ask for no whole write.
TEST_F(HistoryWatchTest, TheWritersOwnChangesAskForNoWholeWrite) {
  test::CapturedLog log;
  HistoryRecord edited = list_.first();
  edited.optimizedText = QStringLiteral("edited");
  list_.first() = edited;
  ASSERT_TRUE(runTask(store_->saveChange(list_, HistoryChange::put(edited))));
  runTask(store_->drained());
  ASSERT_TRUE(noticed());
  settle();
  dictate(kInFile + kInJournal + 1);
  settle();

  EXPECT_FALSE(log.lines().join(u'\n').contains(QStringLiteral("writing the whole history")))
      << log.lines().join(u'\n').toStdString();
  EXPECT_EQ(loadAfresh(), list_);
}

}  // namespace
}  // namespace orvane
