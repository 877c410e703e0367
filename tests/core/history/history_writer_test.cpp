// The history's one writer: what a quit, a file that vanishes or is replaced, and a full disk
// leave of a list the program counted as saved. Each case ends as the next start would find
// the files (a store of their own over a copy of them).

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <functional>

#include "core/src/history/history_journal.h"
#include "core/src/history/history_legacy_backup.h"
#include "core/src/history/history_rewrite_guard.h"
#include "core/src/history/history_store.h"
#include "core/src/orchestration/default_history_controller.h"
#include "core/src/settings/memory_settings_store.h"
#include "core/src/util/async_latch.h"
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

// Holds every write of the file until opened, as a slow disk holds a long history's write.
class HeldWrites final : public HistoryRewriteGuard {
 public:
  QCoro::Task<bool> beforeRewrite() override {
    ++entered;
    co_await open_.wait();
    co_return true;
  }
  void afterRewrite(bool) override {}
  void open() { open_.set(); }

  int entered = 0;

 private:
  AsyncLatch open_;
};

HistoryRecord record(int n, const char* text = "said") {
  return test::numberedDictation(n, text);
}

// The records of a history that has been used for a while, newest first.
QList<HistoryRecord> earlierRecords(int count) {
  return test::earlierDictations(count,
                                 "an earlier dictation, long enough to make the file large: ");
}

class HistoryWriterTest : public ::testing::Test {
 protected:
  QString historyPath() const { return root_.filePath(QStringLiteral("history.json")); }
  QString journalPath() const { return HistoryJournal::pathFor(historyPath()); }

  std::unique_ptr<HistoryStore> makeStore() {
    return std::make_unique<HistoryStore>(historyPath(), root_.path(), clock_,
                                          HistoryStore::DurationProbe{});
  }

  // What a start finds if the program is killed now.
  QList<HistoryRecord> loadAfresh() { return nextStart_.load(root_.path()); }

  QTemporaryDir root_;
  test::FakeClock clock_;
  test::NextStart nextStart_{clock_};
};

// The quit's flush starts writing the newest list while an edit and a new dictation still wait
// for their journal appends; the edit's append returns during that write. Nothing older than
// the list the flush wrote may reach the file afterwards, and the next start has both.
TEST_F(HistoryWriterTest, AQuitFlushWithTwoChangesInFlightLeavesTheNewestList) {
  const HistoryRecord earlier = record(1);
  test::writeFile(historyPath(), HistoryStore::encode({earlier}));
  auto store = makeStore();
  runTask(store->load());
  runTask(store->drained());
  auto slowDisk = std::make_shared<HeldWrites>();
  store->setRewriteGuard(slowDisk);

  HistoryRecord edited = earlier;
  edited.optimizedText = QStringLiteral("edited");
  const QList<HistoryRecord> afterEdit{edited};
  const HistoryRecord dictation = record(2);
  const QList<HistoryRecord> newest{dictation, edited};
  QCoro::Task<bool> edit = store->saveChange(afterEdit, HistoryChange::put(edited));
  QCoro::Task<bool> dictating = store->saveChange(newest, HistoryChange::put(dictation), false);
  QCoro::Task<void> flushing = store->flush(newest);
  EXPECT_TRUE(runTask(std::move(edit)));
  EXPECT_TRUE(runTask(std::move(dictating)));
  EXPECT_EQ(slowDisk->entered, 1);  // the flush's write is under way
  slowDisk->open();
  runTask(std::move(flushing));
  store->holdRewrites();  // what the quit's endWrites does next
  runTask(store->drained());

  EXPECT_EQ(test::readFile(historyPath()), HistoryStore::encode(newest));
  EXPECT_EQ(slowDisk->entered, 1);
  EXPECT_EQ(loadAfresh(), newest);
}

// Someone else's hand on "history.json" while the program runs: the journal was written
// against the file this writer left, so it cannot stand over another one; the next save writes
// the whole list, and a kill after it keeps every record.
struct Tampering {
  const char* name;
  std::function<void(const QString& path, const QByteArray& before)> apply;
};

void PrintTo(const Tampering& tampering, std::ostream* out) {
  *out << tampering.name;
}

class TamperedHistoryTest : public HistoryWriterTest,
                            public ::testing::WithParamInterface<Tampering> {};

TEST_P(TamperedHistoryTest, TheNextChangeWritesTheWholeList) {
  const QList<HistoryRecord> earlier = earlierRecords(50);
  test::writeFile(historyPath(), HistoryStore::encode(earlier));
  auto store = makeStore();
  runTask(store->load());
  runTask(store->drained());
  GetParam().apply(historyPath(), HistoryStore::encode(earlier));

  QList<HistoryRecord> list = earlier;
  for (int n = 51; n <= 53; ++n) {
    list.prepend(record(n));
    // As a dictation is saved: by its journal entry, with no write of the file asked for.
    EXPECT_TRUE(runTask(store->saveChange(list, HistoryChange::put(list.first()), false)));
  }
  runTask(store->drained());

  // Written whole with the first of them; the later ones are in the journal over it.
  EXPECT_EQ(HistoryStore::decode(test::readFile(historyPath())), list.mid(2));
  EXPECT_EQ(loadAfresh(), list);
}

INSTANTIATE_TEST_SUITE_P(
    Files, TamperedHistoryTest,
    ::testing::Values(
        Tampering{"deleted", [](const QString& path, const QByteArray&) { QFile::remove(path); }},
        Tampering{"replacedByAnotherFile",
                  [](const QString& path, const QByteArray&) {
                    test::writeFile(path + QStringLiteral(".other"),
                                    HistoryStore::encode({record(99)}));
                    ::rename(QFile::encodeName(path + QStringLiteral(".other")).constData(),
                             QFile::encodeName(path).constData());
                  }},
        Tampering{"cutInPlace",
                  [](const QString& path, const QByteArray& before) {
                    QFile file(path);
                    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                    file.resize(before.size() / 2);
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// Deleted, and nothing changes before the quit: the quit's flush writes it again.
TEST_F(HistoryWriterTest, AFileDeletedWhileTheProgramRunsIsWrittenByTheQuitsFlush) {
  const QList<HistoryRecord> earlier = earlierRecords(3);
  test::writeFile(historyPath(), HistoryStore::encode(earlier));
  auto store = makeStore();
  runTask(store->load());
  runTask(store->drained());
  QFile::remove(historyPath());

  runTask(store->flush(earlier));
  EXPECT_EQ(test::readFile(historyPath()), HistoryStore::encode(earlier));
}

// The controller over a real store in a folder whose files cannot grow past a bound: a small
// journal entry fits where the whole file does not, as on a nearly full disk.
class HistoryOnAFullDiskTest : public HistoryWriterTest {
 protected:
  void SetUp() override {
    test::writeFile(historyPath(), HistoryStore::encode(earlierRecords(30)));
    store_ = makeStore();
    controller_ = std::make_unique<DefaultHistoryController>(*store_, clock_);
    controller_->retryFailedSavesWith(scheduler_);
    runTask(controller_->load());
    runTask(store_->drained());
  }
  void TearDown() override {
    runTask(controller_->dispose());
    runTask(store_->drained());
  }

  // Room for a few journal entries, not for the file.
  static constexpr rlim_t kRoomForTheJournal = 8 * 1024;

  test::FakeScheduler scheduler_;
  std::unique_ptr<HistoryStore> store_;
  std::unique_ptr<DefaultHistoryController> controller_;
};

TEST_F(HistoryOnAFullDiskTest, AFailedBackgroundWriteIsToldAndTriedAgainUntilItIsWritten) {
  const QString first = controller_->records().get().first().id;
  test::CapturedLog log;
  {
    test::FileSizeLimit limit(kRoomForTheJournal);
    // An edit is in the journal at once; the write of the file that follows it fails.
    EXPECT_TRUE(runTask(controller_->recordUserEdit(std::nullopt, first, QStringLiteral("x"))));
    runTask(store_->drained());
    ASSERT_TRUE(controller_->saveTrouble().has_value());
    EXPECT_EQ(controller_->saveTrouble()->messageKey, QStringLiteral("historyNotSavedDiskFull"));
    EXPECT_TRUE(log.lines().join(u'\n').contains(QStringLiteral("history save failed: ")));
    // Tried again while the disk is still full: still not saved, and said so.
    scheduler_.advance(UnsavedHistory::kRetryPeriod);
    runTask(store_->drained());
    EXPECT_TRUE(controller_->saveTrouble().has_value());
  }
  scheduler_.advance(UnsavedHistory::kRetryPeriod);
  runTask(store_->drained());

  EXPECT_FALSE(controller_->saveTrouble().has_value());
  EXPECT_EQ(HistoryStore::decode(test::readFile(historyPath())), controller_->records().get());
  EXPECT_FALSE(QFileInfo::exists(journalPath()));
}

// A dictation while nothing fits, then a quit once a little room is back: the file still cannot
// be written, but the record reaches the journal, and the next start has it.
TEST_F(HistoryOnAFullDiskTest, AQuitKeepsWhatTheFileLacksWhereASmallWriteStillFits) {
  {
    test::FileSizeLimit full(0);
    runTask(controller_->insert(record(31, "said while the disk was full")));
    runTask(store_->drained());
  }
  ASSERT_TRUE(controller_->saveTrouble().has_value());
  EXPECT_EQ(store_->unwrittenChanges(), 1);
  test::CapturedLog log;
  {
    test::FileSizeLimit limit(kRoomForTheJournal);
    EXPECT_ANY_THROW(runTask(controller_->flush()));
  }
  EXPECT_EQ(store_->unwrittenChanges(), 0);
  EXPECT_TRUE(log.lines().join(u'\n').contains(
      QStringLiteral("history not written at the quit: its journal keeps every change")));
  EXPECT_EQ(loadAfresh(), controller_->records().get());
}

// In the shipping folder a file this version did not write is backed up before it is first
// written; on a full disk that copy fails. The write it holds is a failure of the disk all the
// same, told as one, and the file is written once there is room.
TEST_F(HistoryWriterTest, ABackupThatCannotBeWrittenIsToldAsTheFullDisk) {
  const QString dir = root_.filePath(QStringLiteral("Lumeth"));
  const QString path = dir + QStringLiteral("/history.json");
  test::writeFile(path, HistoryStore::encode(earlierRecords(30)));
  MemorySettingsStore settings;
  HistoryStore store(path, dir, clock_, {});
  DefaultHistoryController controller(
      store, clock_, HistoryLegacyBackup::forStore(store, QStringLiteral("214"), clock_, settings));
  {
    test::FileSizeLimit limit(8 * 1024);
    runTask(controller.load());
    const QString first = controller.records().get().first().id;
    EXPECT_TRUE(runTask(controller.recordUserEdit(std::nullopt, first, QStringLiteral("x"))));
    runTask(store.drained());
    ASSERT_TRUE(controller.saveTrouble().has_value());
    EXPECT_EQ(controller.saveTrouble()->messageKey, QStringLiteral("historyNotSavedDiskFull"));
  }
  EXPECT_TRUE(runTask(controller.saveNow()));
  EXPECT_FALSE(controller.saveTrouble().has_value());
  EXPECT_EQ(HistoryStore::decode(test::readFile(path)), controller.records().get());
  EXPECT_EQ(QDir(dir).entryList({QStringLiteral("history.json.pre-vantrel-*")}).size(), 1);
  runTask(controller.dispose());
  runTask(store.drained());
}

}  // namespace
}  // namespace orvane
