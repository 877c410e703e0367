// The journal beside "history.json": a saved change is on the device before the file is
// rewritten, and whatever a kill leaves behind (a journal the file does not hold yet, one it
// holds already, an append cut off halfway) loads as the list the user had.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "core/src/history/history_journal.h"
#include "core/src/history/history_rewrite_guard.h"
#include "core/src/history/history_store.h"
#include "core/src/history/history_write_held_exception.h"
#include "tests/core/history/history_files.h"
#include "tests/core/history/history_test_records.h"
#include "tests/core/history/next_start.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"

namespace orvane {
namespace {

using test::runTask;

// Holds every rewrite of the file, as a process killed before its rewrite never makes one.
class NoRewrites final : public HistoryRewriteGuard {
 public:
  QCoro::Task<bool> beforeRewrite() override { co_return false; }
  void afterRewrite(bool) override {}
};

// Lets the first rewrite through and holds every later one, as a process killed after its first.
class FirstRewriteOnly final : public HistoryRewriteGuard {
 public:
  QCoro::Task<bool> beforeRewrite() override { co_return rewrites_++ == 0; }
  void afterRewrite(bool) override {}

 private:
  int rewrites_ = 0;
};

HistoryRecord record(const char* id, const char* text) {
  HistoryRecord made = test::dictation(QString::fromLatin1(id));
  made.optimizedText = QString::fromUtf8(text);
  return made;
}

const HistoryRecord kA = record("A0000000-0000-4000-8000-000000000001", "first");
const HistoryRecord kB = record("B0000000-0000-4000-8000-000000000002", "second");
const HistoryRecord kC = record("C0000000-0000-4000-8000-000000000003", "third, \"quoted\"\n");

class HistoryJournalTest : public ::testing::Test {
 protected:
  QString historyPath() const { return root_.filePath(QStringLiteral("history.json")); }
  QString journalPath() const { return HistoryJournal::pathFor(historyPath()); }

  HistoryStore makeStore() { return HistoryStore(historyPath(), root_.path(), clock_, {}); }

  // What a start finds if the program is killed now.
  QList<HistoryRecord> loadAfresh() { return nextStart_.load(root_.path()); }

  QTemporaryDir root_;
  test::FakeClock clock_;
  test::NextStart nextStart_{clock_};
};

TEST_F(HistoryJournalTest, ASavedChangeLoadsBeforeTheFileIsRewritten) {
  test::writeFile(historyPath(), HistoryStore::encode({kA, kB}));
  HistoryStore store = makeStore();
  runTask(store.load());
  store.setRewriteGuard(std::make_shared<NoRewrites>());

  EXPECT_TRUE(runTask(store.saveChange({kC, kA, kB}, HistoryChange::put(kC))));
  HistoryRecord edited = kA;
  edited.optimizedText = QStringLiteral("first, edited");
  EXPECT_TRUE(runTask(store.saveChange({kC, edited, kB}, HistoryChange::put(edited))));
  EXPECT_TRUE(runTask(store.saveChange({kC, edited}, HistoryChange::remove(kB.id))));
  runTask(store.drained());

  // The file is as it was; a start after a kill now finds every change.
  EXPECT_EQ(test::readFile(historyPath()), HistoryStore::encode({kA, kB}));
  EXPECT_EQ(loadAfresh(), (QList<HistoryRecord>{kC, edited}));
}

// The quit ends the rewrites before its last settings flush: a change saved afterwards (a late
// answer of the service) is kept in the journal alone, the file stays as the quit left it, and
// the next start finds the change.
TEST_F(HistoryJournalTest, AChangeAfterTheRewritesAreHeldStaysInTheJournal) {
  test::writeFile(historyPath(), HistoryStore::encode({kA}));
  HistoryStore store = makeStore();
  runTask(store.load());
  runTask(store.drained());
  const QByteArray leftByTheQuit = test::readFile(historyPath());

  store.holdRewrites();
  EXPECT_TRUE(runTask(store.saveChange({kB, kA}, HistoryChange::put(kB))));
  runTask(store.drained());

  EXPECT_EQ(test::readFile(historyPath()), leftByTheQuit);
  EXPECT_THROW(runTask(store.flush({kB, kA})), HistoryWriteHeldException);
  EXPECT_EQ(loadAfresh(), (QList<HistoryRecord>{kB, kA}));
}

TEST_F(HistoryJournalTest, TheRewriteEmptiesTheJournal) {
  HistoryStore store = makeStore();
  runTask(store.load());
  EXPECT_TRUE(runTask(store.saveChange({kA}, HistoryChange::put(kA))));
  EXPECT_TRUE(runTask(store.saveChange({kB, kA}, HistoryChange::put(kB))));
  runTask(store.drained());

  EXPECT_EQ(test::readFile(historyPath()), HistoryStore::encode({kB, kA}));
  EXPECT_EQ(test::namesIn(root_.path()), QStringList{QStringLiteral("history.json")});
  EXPECT_EQ(test::modeOf(historyPath()), 0600);
}

// Two changes saved at once: the rewrite started for the first holds only the list it was given,
// so it empties the journal of that change alone, and the second stays there until a rewrite
// holds it.
TEST_F(HistoryJournalTest, ARewriteEmptiesTheJournalOnlyOfTheChangesItsListHolds) {
  HistoryStore store = makeStore();
  runTask(store.load());
  store.setRewriteGuard(std::make_shared<FirstRewriteOnly>());
  QCoro::Task<bool> first = store.saveChange({kA}, HistoryChange::put(kA));
  QCoro::Task<bool> second = store.saveChange({kB, kA}, HistoryChange::put(kB));
  EXPECT_TRUE(runTask(std::move(first)));
  EXPECT_TRUE(runTask(std::move(second)));
  runTask(store.drained());

  EXPECT_EQ(loadAfresh(), (QList<HistoryRecord>{kB, kA}));
}

// Changes that are rewritten only now and then (upload progress) are in the journal at once.
TEST_F(HistoryJournalTest, ChangesLeftToTheJournalLoadAndReachTheFileWithTheNextRewrite) {
  HistoryStore store = makeStore();
  runTask(store.load());
  EXPECT_TRUE(runTask(store.saveChange({kA}, HistoryChange::put(kA))));
  runTask(store.drained());
  HistoryRecord uploaded = kA;
  uploaded.upload.state = ContentUploadState::uploaded;
  EXPECT_TRUE(runTask(store.saveChange({uploaded}, HistoryChange::put(uploaded), false)));
  runTask(store.drained());
  EXPECT_EQ(test::readFile(historyPath()), HistoryStore::encode({kA}));
  EXPECT_EQ(loadAfresh(), QList<HistoryRecord>{uploaded});

  EXPECT_TRUE(runTask(store.saveChange({kB, uploaded}, HistoryChange::put(kB))));
  runTask(store.drained());
  EXPECT_EQ(test::readFile(historyPath()), HistoryStore::encode({kB, uploaded}));
  EXPECT_FALSE(QFileInfo::exists(journalPath()));
}

// After changes left to the journal pause, the writer lets go of the list it wrote last (the
// newest list no longer shares it) and the next rewrite still writes the file whole.
TEST_F(HistoryJournalTest, AfterJournalChangesPauseTheWriterHoldsOnlyTheNewestList) {
  test::FakeScheduler scheduler;
  HistoryStore store = makeStore();
  store.followJournalWith(scheduler);
  runTask(store.load());
  const QList<HistoryRecord> written{kA};
  EXPECT_TRUE(runTask(store.saveChange(written, HistoryChange::put(kA))));
  runTask(store.drained());
  ASSERT_FALSE(written.isDetached());  // the writer keeps the list of the file it wrote

  HistoryRecord uploaded = kA;
  uploaded.upload.state = ContentUploadState::uploaded;
  EXPECT_TRUE(runTask(store.saveChange({kB, kA}, HistoryChange::put(kB), false)));
  EXPECT_TRUE(runTask(store.saveChange({kB, uploaded}, HistoryChange::put(uploaded), false)));
  scheduler.advance(HistoryStore::kFollowPause - Millis(1));
  runTask(store.drained());
  EXPECT_FALSE(written.isDetached());
  scheduler.advance(Millis(1));
  runTask(store.drained());
  EXPECT_TRUE(written.isDetached());
  EXPECT_EQ(test::readFile(historyPath()), HistoryStore::encode({kA}));  // not rewritten

  EXPECT_TRUE(runTask(store.saveChange({kC, kB, uploaded}, HistoryChange::put(kC))));
  runTask(store.drained());
  EXPECT_EQ(test::readFile(historyPath()), HistoryStore::encode({kC, kB, uploaded}));
  EXPECT_EQ(loadAfresh(), (QList<HistoryRecord>{kC, kB, uploaded}));
}

// What a kill leaves: the file and a journal in any state. Each loads as the list the changes
// made, and the next rewrite folds it into the file.
TEST_F(HistoryJournalTest, AJournalLeftByAKillIsReplayedAtTheStart) {
  HistoryRecord edited = kB;
  edited.optimizedText = QStringLiteral("second, edited");
  const QByteArray putC = HistoryJournal::entry(HistoryChange::put(kC));
  const QByteArray editB = HistoryJournal::entry(HistoryChange::put(edited));
  const QByteArray removeA = HistoryJournal::entry(HistoryChange::remove(kA.id));
  QByteArray damaged = editB;
  damaged[damaged.size() / 2] = damaged[damaged.size() / 2] == 'x' ? 'y' : 'x';
  const QByteArray oldFile = HistoryStore::encode({kA, kB});
  struct Case {
    const char* name;
    QByteArray file;
    QByteArray journal;
    QList<HistoryRecord> loaded;
  };
  const Case cases[] = {
      {"killed before the rewrite", oldFile, putC + editB + removeA, {kC, edited}},
      {"killed after the rewrite, before the journal was dropped",
       HistoryStore::encode({kC, edited}),
       putC + editB + removeA,
       {kC, edited}},
      {"an append cut off", oldFile, putC + editB.left(editB.size() - 7), {kC, kA, kB}},
      {"a header cut off", oldFile, putC + editB.left(5), {kC, kA, kB}},
      {"a damaged entry hides those after it", oldFile, putC + damaged + removeA, {kC, kA, kB}},
      {"everything cleared", oldFile, HistoryJournal::entry(HistoryChange::clear()) + putC, {kC}},
      {"an empty journal", oldFile, QByteArray(), {kA, kB}},
      {"no file yet", QByteArray(), putC, {kC}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(root_.path()).removeRecursively();
    QDir().mkpath(root_.path());
    if (!c.file.isNull())
      test::writeFile(historyPath(), c.file);
    test::writeFile(journalPath(), c.journal);

    HistoryStore store = makeStore();
    EXPECT_EQ(runTask(store.load()), c.loaded);
    EXPECT_FALSE(store.lastLoadFailed());
    runTask(store.drained());
    EXPECT_EQ(test::readFile(historyPath()), HistoryStore::encode(c.loaded));
    EXPECT_FALSE(QFileInfo::exists(journalPath()));
  }
}

// A torn entry must not hide the changes appended after it in a later run.
TEST_F(HistoryJournalTest, AnAppendAfterATornEntryCutsItOff) {
  test::writeFile(historyPath(), HistoryStore::encode({kA}));
  const QByteArray putB = HistoryJournal::entry(HistoryChange::put(kB));
  test::writeFile(journalPath(), putB + putB.left(20));
  HistoryStore store = makeStore();
  // Held from the start, as the program does: the load queues the rewrite of what it replayed.
  store.setRewriteGuard(std::make_shared<NoRewrites>());
  EXPECT_EQ(runTask(store.load()), (QList<HistoryRecord>{kB, kA}));
  EXPECT_TRUE(runTask(store.saveChange({kC, kB, kA}, HistoryChange::put(kC))));
  runTask(store.drained());

  EXPECT_EQ(test::readFile(historyPath()), HistoryStore::encode({kA}));
  EXPECT_EQ(loadAfresh(), (QList<HistoryRecord>{kC, kB, kA}));
}

// Where no journal can be written, the change is saved with the whole file, as before.
TEST_F(HistoryJournalTest, WithoutAJournalTheFileItselfIsRewrittenBeforeTheSaveCompletes) {
  HistoryStore store = makeStore();
  runTask(store.load());
  QDir().mkpath(journalPath());  // a folder in the journal's place
  EXPECT_TRUE(runTask(store.saveChange({kA}, HistoryChange::put(kA), false)));
  EXPECT_EQ(test::readFile(historyPath()), HistoryStore::encode({kA}));
  EXPECT_TRUE(runTask(store.saveChange({kB, kA}, HistoryChange::put(kB), false)));
  EXPECT_EQ(test::readFile(historyPath()), HistoryStore::encode({kB, kA}));
}

// A journal that is a link is not followed, neither read nor written through.
TEST_F(HistoryJournalTest, AJournalThatIsALinkIsNeitherReadNorWrittenThrough) {
  const QString elsewhere = root_.filePath(QStringLiteral("elsewhere"));
  test::writeFile(elsewhere, HistoryJournal::entry(HistoryChange::put(kC)));
  ASSERT_TRUE(QFile::link(elsewhere, journalPath()));
  HistoryStore store = makeStore();
  EXPECT_TRUE(runTask(store.load()).isEmpty());
  EXPECT_TRUE(runTask(store.saveChange({kA}, HistoryChange::put(kA))));
  runTask(store.drained());
  EXPECT_EQ(test::readFile(elsewhere), HistoryJournal::entry(HistoryChange::put(kC)));
  EXPECT_EQ(loadAfresh(), QList<HistoryRecord>{kA});
}

// Deleted by someone else after a rewrite left part of it (the changes made during that
// rewrite): an append must not make a new file at the path grown with zeros to the length the
// old one had, which no start could read. Nothing goes there until the file is written whole
// with what the lost journal held; then a fresh journal starts.
TEST_F(HistoryJournalTest, AJournalDeletedUnderItIsNeitherGrownWithZerosNorAppendedTo) {
  HistoryJournal journal(journalPath());
  journal.adoptExisting(0);
  const auto entry = [](qint64 sequence, const HistoryRecord& record) {
    return HistoryJournal::Entry{sequence, HistoryJournal::entry(HistoryChange::put(record))};
  };
  ASSERT_EQ(journal.append({entry(1, kA), entry(2, kB)}), std::nullopt);
  ASSERT_EQ(journal.dropUpTo(1), std::nullopt);  // the file holds the first change
  ASSERT_TRUE(QFile::remove(journalPath()));

  EXPECT_NE(journal.append({entry(3, kC)}), std::nullopt);
  EXPECT_FALSE(QFileInfo::exists(journalPath()));
  EXPECT_EQ(journal.lostUpTo(), 2);
  // A write of the file that does not hold the second change yet leaves it lost.
  EXPECT_EQ(journal.dropUpTo(1), std::nullopt);
  EXPECT_NE(journal.append({entry(3, kC)}), std::nullopt);

  ASSERT_EQ(journal.dropUpTo(3), std::nullopt);  // the file holds all three
  EXPECT_EQ(journal.lostUpTo(), std::nullopt);
  ASSERT_EQ(journal.append({entry(4, kC)}), std::nullopt);
  const QList<HistoryChange> kept = HistoryJournal::read(journalPath()).changes;
  ASSERT_EQ(kept.size(), 1);
  EXPECT_EQ(kept.first().record, kC);
}

}  // namespace
}  // namespace orvane
