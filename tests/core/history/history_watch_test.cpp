// Another program's hand on "history.json" or its journal while the program is idle (a sync
// tool, a clean-up, an older copy put back or written over the file in place, the folder moved
// away, a backup restored, a second copy of the program): the watch on the folder sees it, the
// whole newest list is written, what only the other file held is copied aside first, and a kill
// after that keeps every record. Each case ends as the next start would find the files (a store
// of their own over a copy of them). Real files and the system's own watch; time is virtual.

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

// Puts `bytes` in the file as a new file renamed over it (a sync tool, mv, a restore).
void replace(const QString& path, const QByteArray& bytes) {
  test::writeFile(path + QStringLiteral(".other"), bytes);
  rename(path + QStringLiteral(".other"), path);
}

// Writes `bytes` into the file itself as cp over it or an editor's save in place does: the same
// file, cut first unless `sameLength`.
void writeInPlace(const QString& path, const QByteArray& bytes, bool sameLength = false) {
  QFile file(path);
  ASSERT_TRUE(
      file.open(sameLength ? QIODevice::ReadWrite : QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// The history's copies that another program's files went to.
QStringList overwrittenCopies(const QString& folder) {
  return QDir(folder).entryList({QStringLiteral("history.json.overwritten-*")}, QDir::Files,
                                QDir::Name);
}

// Fifty records in the file and three dictations since, kept by the journal alone (as new
// dictations are: the file follows only now and then).
class HistoryWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::writeFile(historyPath(), HistoryStore::encode(earlierRecords(kInFile)));
    store_ = makeStore();
    store_->setOutsideWriteListener(
        [this](const HistoryOutsideWrite& write) { told_.push_back(write); });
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

  // The data folder, inside the test's own (so that it can be moved away and removed).
  QString dataDir() const { return root_.filePath(QStringLiteral("data")); }
  QString historyPath() const { return dataDir() + QStringLiteral("/history.json"); }
  QString journalPath() const { return HistoryJournal::pathFor(historyPath()); }

  std::unique_ptr<HistoryStore> makeStore() {
    auto store = std::make_unique<HistoryStore>(historyPath(), dataDir(), clock_,
                                                HistoryStore::DurationProbe{});
    store->watchFilesWith(scheduler_);
    return store;
  }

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
  // Nothing is due once what the system has to tell is read: every write ended, its events
  // were made as it renamed.
  bool quiet() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return scheduler_.pendingCount() == 0;
  }

  // What a start finds if the program is killed now.
  QList<HistoryRecord> loadAfresh() { return nextStart_.load(dataDir()); }

  static constexpr int kInFile = 50;
  static constexpr int kInJournal = 3;
  // More checks than two writers that answer each other a few times need to fall quiet.
  static constexpr int kRoundsBound = 30;

  QTemporaryDir root_;
  test::FakeScheduler scheduler_;
  test::FakeClock clock_{scheduler_};
  test::NextStart nextStart_{clock_};
  std::unique_ptr<HistoryStore> store_;
  QList<HistoryRecord> list_;
  QByteArray firstJournal_;  // the journal as the first dictation left it
  std::vector<HistoryOutsideWrite> told_;
};

// The files of the folder, and the journal as the first of the three dictations left it.
struct Folder {
  QString data;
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

const Tampering kFolderMovedAway{"folderMovedAway", [](const Folder& folder) {
                                   rename(folder.data, folder.data + QStringLiteral(".moved"));
                                 }};
const Tampering kFolderRemoved{"folderRemoved",
                               [](const Folder& folder) { QDir(folder.data).removeRecursively(); }};

const Tampering kOtherHands[] = {
    {"historyDeleted", [](const Folder& folder) { QFile::remove(folder.history); }},
    // The file as it was two records ago, put back by a sync tool.
    {"historyReplacedByAnOlderCopy",
     [](const Folder& folder) {
       replace(folder.history, HistoryStore::encode(earlierRecords(48)));
     }},
    // The same with cp over it: the same file, its entry in the folder untouched.
    {"historyWrittenOverByAnOlderCopy",
     [](const Folder& folder) {
       writeInPlace(folder.history, HistoryStore::encode(earlierRecords(48)));
     }},
    // Not a byte longer or shorter than the file it overwrites.
    {"historyWrittenOverWithTheSameLength",
     [](const Folder& folder) {
       writeInPlace(folder.history, QByteArray(QFileInfo(folder.history).size(), 'x'), true);
     }},
    {"journalDeleted", [](const Folder& folder) { QFile::remove(folder.journal); }},
    // The journal as the first of the three dictations left it.
    {"journalReplacedByAnOlderCopy",
     [](const Folder& folder) { replace(folder.journal, folder.firstJournal); }},
    kFolderMovedAway,
    kFolderRemoved,
};

class TamperedWhileIdleTest : public HistoryWatchTest,
                              public ::testing::WithParamInterface<Tampering> {
 protected:
  Folder folder() const { return {dataDir(), historyPath(), journalPath(), firstJournal_}; }
};

TEST_P(TamperedWhileIdleTest, TheNextStartHasEveryRecord) {
  GetParam().apply(folder());
  if (HasFatalFailure())
    return;
  ASSERT_TRUE(noticed());
  settle();

  EXPECT_EQ(loadAfresh(), list_);
  // Written whole with the newest list; a journal beside it holds nothing it lacks.
  EXPECT_EQ(HistoryStore::decode(test::readFile(historyPath())), list_);
  // Nothing the list lacks was in the way.
  EXPECT_TRUE(overwrittenCopies(dataDir()).isEmpty());
  EXPECT_TRUE(told_.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, TamperedWhileIdleTest, ::testing::ValuesIn(kOtherHands),
                         [](const auto& info) { return std::string(info.param.name); });

class FolderGoneTest : public TamperedWhileIdleTest {};

// The watch follows a folder that is moved; it must watch the one at the path: once the history
// is written into the folder made anew, a history deleted there is seen as well.
TEST_P(FolderGoneTest, TheFolderMadeAnewIsWatched) {
  GetParam().apply(folder());
  if (HasFatalFailure())
    return;
  ASSERT_TRUE(noticed());
  settle();  // written into a new folder
  ASSERT_TRUE(QFileInfo::exists(historyPath()));
  settle();  // which is found and watched
  ASSERT_TRUE(quiet());

  QFile::remove(historyPath());
  ASSERT_TRUE(noticed());
  settle();
  EXPECT_EQ(loadAfresh(), list_);
}

INSTANTIATE_TEST_SUITE_P(Folders, FolderGoneTest,
                         ::testing::Values(kFolderMovedAway, kFolderRemoved),
                         [](const auto& info) { return std::string(info.param.name); });

// A history put back that holds a record the list lacks (the person let it go since the backup
// was made, or another copy of the program made it), by rename or written over the file: it is
// copied aside as it was before the newest list goes over it, and the person is told where. The
// list still wins, and the same records put back again are not copied a second time.
struct PutBack {
  const char* name;
  bool inPlace;
};

void PrintTo(const PutBack& way, std::ostream* out) {
  *out << way.name;
}

class PutBackTest : public HistoryWatchTest, public ::testing::WithParamInterface<PutBack> {
 protected:
  void putBack(const QByteArray& bytes) {
    if (GetParam().inPlace)
      writeInPlace(historyPath(), bytes);
    else
      replace(historyPath(), bytes);
  }
};

TEST_P(PutBackTest, AFileWithRecordsTheListLacksIsCopiedAsideFirst) {
  QList<HistoryRecord> backup = earlierRecords(kInFile);
  backup.prepend(test::numberedDictation(99, "let go since"));
  const QByteArray bytes = HistoryStore::encode(backup);
  putBack(bytes);
  ASSERT_TRUE(noticed());
  settle();

  EXPECT_EQ(HistoryStore::decode(test::readFile(historyPath())), list_);
  EXPECT_EQ(loadAfresh(), list_);
  const QStringList copies = overwrittenCopies(dataDir());
  ASSERT_EQ(copies.size(), 1);
  EXPECT_EQ(test::readFile(QDir(dataDir()).filePath(copies.first())), bytes);
  ASSERT_EQ(told_.size(), 1u);
  EXPECT_EQ(told_.front(), (HistoryOutsideWrite{HistoryOutsideWrite::Kind::copiedAside,
                                                QDir(dataDir()).filePath(copies.first())}));

  // Put back once more: its records are kept already.
  putBack(bytes);
  ASSERT_TRUE(noticed());
  settle();
  EXPECT_EQ(HistoryStore::decode(test::readFile(historyPath())), list_);
  EXPECT_EQ(overwrittenCopies(dataDir()).size(), 1);
  EXPECT_EQ(told_.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Ways, PutBackTest,
                         ::testing::Values(PutBack{"renamedOverIt", false},
                                           PutBack{"writtenOverIt", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A copy aside that cannot be written (a full disk): the file put back is not overwritten, the
// failure is told as a failed write, and once there is room the copy is made and the list
// written.
TEST_F(HistoryWatchTest, AFileThatCannotBeCopiedAsideIsNotOverwritten) {
  bool failureTold = false;
  store_->setWriteListener([&](bool written, int error) { failureTold |= !written && error != 0; });
  QList<HistoryRecord> backup = earlierRecords(kInFile);
  backup.prepend(test::numberedDictation(99, "let go since"));
  const QByteArray bytes = HistoryStore::encode(backup);
  replace(historyPath(), bytes);
  ASSERT_TRUE(noticed());
  {
    test::FileSizeLimit full(bytes.size() / 2);
    settle();
  }
  EXPECT_TRUE(failureTold);
  EXPECT_EQ(test::readFile(historyPath()), bytes);
  EXPECT_TRUE(overwrittenCopies(dataDir()).isEmpty());

  EXPECT_TRUE(runTask(store_->save(list_)));
  EXPECT_EQ(HistoryStore::decode(test::readFile(historyPath())), list_);
  ASSERT_EQ(overwrittenCopies(dataDir()).size(), 1);
  EXPECT_EQ(test::readFile(QDir(dataDir()).filePath(overwrittenCopies(dataDir()).first())), bytes);
}

// Two stores over one folder (two copies of the program, the folder's lock unavailable), each
// with a record the other lacks: each would answer the other's whole write with its own for as
// long as both run. Each answers a few times, copies the other's file aside once, and says once
// that another program keeps writing; then both are quiet. A change in one is written again.
TEST_F(HistoryWatchTest, TwoStoresOverOneFolderAnswerEachOtherAFewTimesAtMost) {
  auto other = makeStore();
  std::vector<HistoryOutsideWrite> otherTold;
  other->setOutsideWriteListener(
      [&otherTold](const HistoryOutsideWrite& write) { otherTold.push_back(write); });
  QList<HistoryRecord> otherList = runTask(other->load());
  runTask(other->drained());
  dictate(kInFile + kInJournal + 1);
  otherList.prepend(test::numberedDictation(kInFile + kInJournal + 2, "said in the other"));
  ASSERT_TRUE(runTask(other->saveChange(otherList, HistoryChange::put(otherList.first()), true)));
  const auto exchange = [&] {
    int rounds = 0;
    while (!quiet() && rounds < kRoundsBound) {
      scheduler_.advance(HistoryFolderWatch::kSettle);
      runTask(store_->drained());
      runTask(other->drained());
      ++rounds;
    }
    return rounds;
  };
  test::CapturedLog log;
  EXPECT_LT(exchange(), kRoundsBound);
  const auto writes = [&log] {
    return log.lines().filter(QStringLiteral("writing the whole history")).size();
  };
  EXPECT_LE(writes(), 2 * (HistoryWriter::kOutsideAnswers + 2));
  EXPECT_EQ(overwrittenCopies(dataDir()).size(), 2);
  const auto keepsWriting = [](const std::vector<HistoryOutsideWrite>& told) {
    return std::count_if(told.begin(), told.end(), [](const HistoryOutsideWrite& write) {
      return write.kind == HistoryOutsideWrite::Kind::keepsWriting;
    });
  };
  EXPECT_LE(keepsWriting(told_), 1);
  EXPECT_LE(keepsWriting(otherTold), 1);
  EXPECT_EQ(keepsWriting(told_) + keepsWriting(otherTold), 1);

  // The person's change in one of them is written, and answered a few times again at most; the
  // new record stays in the file or in a copy of it, never in more than one copy.
  dictate(kInFile + kInJournal + 3);
  runTask(store_->save(list_));
  EXPECT_LT(exchange(), kRoundsBound);
  const QString id = list_.first().id;
  qsizetype holding = test::readFile(historyPath()).count(id.toLatin1()) > 0 ? 1 : 0;
  for (const QString& copy : overwrittenCopies(dataDir()))
    holding += test::readFile(QDir(dataDir()).filePath(copy)).count(id.toLatin1()) > 0 ? 1 : 0;
  EXPECT_GE(holding, 1);
  EXPECT_LE(overwrittenCopies(dataDir()).size(), 3);
  EXPECT_LE(keepsWriting(told_), 1);
  EXPECT_LE(keepsWriting(otherTold), 1);
}

// A writer whose writes come a long while apart is answered each time.
TEST_F(HistoryWatchTest, WritesFarApartAreEachAnswered) {
  for (int round = 0; round < HistoryWriter::kOutsideAnswers + 2; ++round) {
    replace(historyPath(), HistoryStore::encode(earlierRecords(48)));
    ASSERT_TRUE(noticed());
    settle();
    EXPECT_EQ(HistoryStore::decode(test::readFile(historyPath())), list_) << round;
    clock_.advance(HistoryWriter::kOutsidePause);
  }
  EXPECT_TRUE(told_.empty());
}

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
