// The one-time backup of a history file this version did not write, and what is kept of a
// file that fails to load, in both folder layouts.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/src/history/history_legacy_backup.h"
#include "core/src/history/history_store.h"
#include "core/src/history/history_write_held_exception.h"
#include "core/src/settings/memory_settings_store.h"
#include "tests/core/history/history_files.h"
#include "tests/core/history/history_test_records.h"
#include "tests/support/captured_log.h"
#include "tests/support/fake_clock.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;
using test::runTask;

// Runs the history store and its backup guard over real files in a temporary folder and checks
// what is then on disk, in the settings and in the log. A start loads the file first and hands the
// record count to the guard, which compares the file's length with a watermark in the settings and
// copies a foreign file before the store may overwrite it. HistoryFolder plays the process:
// restart() rebuilds store and guard, while files, clock and settings live on outside it. A file
// that fails to load gets a separate copy, in either layout. Where a size limit makes a copy fail,
// writes must be refused until it succeeds.
const QString kWatermarkKey = QStringLiteral("lumeth.migration.from-kesto.v1");
// First half of the watermark, which is the build, a '|' and the file's length in bytes: an empty
// history under this build gives "214|0".
const QString kBuild = QStringLiteral("214");

// A record the older version wrote, in its own layout (compact, keys in its order).
QByteArray foreignFile(int records) {
  QByteArray text = "[";
  for (int i = 0; i < records; ++i) {
    // The comma goes before each record but the first, so foreignFile(0) would be "[]" and no
    // trailing comma can make the array invalid.
    if (i > 0)
      text += ',';
    // The day runs from 1 to 9 and starts over, so it stays one digit after the fixed "0": record
    // 0 gets 2023-01-01, record 8 gets 2023-01-09 and record 9 gets 2023-01-01 again.
    text += R"({"id":"legacy-)" + QByteArray::number(i) + R"(","createdAt":"2023-01-0)" +
            QByteArray::number(i % 9 + 1) +
            R"(T08:00:00Z","mode":"singleSpeaker","rawTranscript":"hi","optimizedText":"Hi.",)"
            R"("cleanedTranscript":"","segments":[],"summary":"","todos":[],"audioFilePath":""})";
  }
  return text + "]";
}

// One record this version cannot read (an unknown mode).
const QByteArray kCorruptOneRecordFile =
    R"([{"id":"legacy-0","createdAt":"2023-01-01T08:00:00Z","mode":"paused","rawTranscript":"hi",)"
    R"("optimizedText":"Hi.","cleanedTranscript":"","segments":[],"summary":"","todos":[],)"
    R"("audioFilePath":""}])";

// A history folder of one layout, its store and (shipping layout only) its backup guard, as
// the application builds them at each start.
class HistoryFolder {
 public:
  // Ends in restart(), so a test can use store() at once. dir_ is declared before the references
  // and the two pointers, so path() already works when restart() calls it.
  HistoryFolder(const QTemporaryDir& root, const QString& dataFolderName, test::FakeClock& clock,
                SettingsStore& settings)
      : dir_(root.filePath(dataFolderName)), clock_(clock), settings_(settings) {
    restart();
  }

  // A new process: a new store and guard over the same files and settings.
  void restart() {
    // The guard was built from *store_, so it goes before the assignment below destroys the old
    // store.
    guard_.reset();
    store_ = std::make_unique<HistoryStore>(path(), dir_ + QStringLiteral("/Recordings"), clock_,
                                            HistoryStore::DurationProbe());
    // Gives null for a folder the guard does not apply to, so guard() has to be checked wherever a
    // test runs over both layouts.
    guard_ = HistoryLegacyBackup::forStore(*store_, kBuild, clock_, settings_);
  }

  // What the history controller does at start: load, then the backup run.
  QList<HistoryRecord> start() {
    // The load comes first because the guard takes the number of records it gave and reports it
    // beside the number found in the backup.
    QList<HistoryRecord> records = runTask(store_->load());
    if (guard_)
      runTask(guard_->runIfNeeded(records.size()));
    return records;
  }

  QString path() const { return dir_ + QStringLiteral("/history.json"); }
  const QString& dir() const { return dir_; }
  HistoryStore& store() { return *store_; }
  HistoryLegacyBackup* guard() { return guard_.get(); }

  // Finished backups, origin included, in the order namesIn() gives them; the tests compare whole
  // lists, so that order counts. Temporary files of a copy under way are left out.
  QStringList backups() const {
    QStringList names = test::namesIn(dir_);
    names.removeIf(
        [](const QString& name) { return !HistoryLegacyBackup::isCompleteBackupName(name); });
    return names;
  }
  // Matches by prefix alone, so a half-written leftover whose name starts this way would be
  // counted too and fail the checks for an empty list.
  QStringList unreadableCopies() const {
    QStringList names = test::namesIn(dir_);
    names.removeIf([](const QString& name) {
      return !name.startsWith(QStringLiteral("history.json.unreadable-"));
    });
    return names;
  }
  QString file(const QString& name) const { return dir_ + u'/' + name; }

 private:
  QString dir_;
  // Clock and settings belong to the fixture and must outlive the folder. Because they are not
  // rebuilt by restart(), the watermark one start leaves is there for the next.
  test::FakeClock& clock_;
  SettingsStore& settings_;
  std::unique_ptr<HistoryStore> store_;
  // Declared after store_, so it is destroyed first here too, as in restart().
  std::unique_ptr<HistoryLegacyBackup> guard_;
};

class HistoryLegacyBackupTest : public ::testing::Test {
 protected:
  std::optional<QString> watermark() const { return settings_.getString(kWatermarkKey); }
  // The watermark expected once the file at this path is accounted for. It reads the length at the
  // moment of the call, so call it after the write under test.
  QString watermarkOf(const QString& path) const {
    return kBuild + u'|' + QString::number(QFileInfo(path).size());
  }

  QTemporaryDir root_;
  test::FakeClock clock_{test::kJune10};  // stamps 20240610T061320Z
  MemorySettingsStore settings_;
};

// A backup name must begin with the fixed prefix and be finished: a ".tmp-" tail makes it neither
// complete nor origin, even after "-origin". The last name holds both "-origin-" and the prefix,
// but not where they count.
TEST(HistoryBackupNames, TellsBackupsAndReadsWatermarks) {
  const struct {
    const char* name;
    bool complete;
    bool origin;
  } names[] = {
      {"history.json.pre-vantrel-20240610T061320Z-origin", true, true},
      {"history.json.pre-vantrel-20240610T061320Z", true, false},
      {"history.json.pre-vantrel-20240610T061320Z-1", true, false},
      {"history.json.pre-vantrel-20240610T061320Z-origin.tmp-12-0-7", false, false},
      {"history.json", false, false},
      {"history.json.unreadable-20240610T061320Z", false, false},
      {"old-origin-history.json.pre-vantrel-x", false, false},
  };
  for (const auto& c : names) {
    EXPECT_EQ(HistoryLegacyBackup::isCompleteBackupName(QString::fromLatin1(c.name)), c.complete)
        << c.name;
    EXPECT_EQ(HistoryLegacyBackup::isOriginBackupName(QString::fromLatin1(c.name)), c.origin)
        << c.name;
  }

  // The length is what follows the last '|', so "2|1|0" reads as 0. Spaces around it are ignored,
  // but it must be a whole number, and an empty build before the '|' makes the value unreadable
  // although "12" alone would parse.
  const struct {
    std::optional<QString> value;
    std::optional<qint64> bytes;
  } watermarks[] = {
      {std::nullopt, std::nullopt},
      {QStringLiteral("abc"), std::nullopt},
      {QStringLiteral("|12"), std::nullopt},
      {QStringLiteral("x|12"), 12},
      {QStringLiteral("214|10573"), 10573},
      {QStringLiteral("2|1|0"), 0},
      {QStringLiteral("214| 77 "), 77},
      {QStringLiteral("214|"), std::nullopt},
      {QStringLiteral("214|1.5"), std::nullopt},
  };
  for (const auto& c : watermarks)
    EXPECT_EQ(HistoryLegacyBackup::parseWatermarkBytes(c.value), c.bytes)
        << c.value.value_or("<none>").toStdString();

  // The decision rests on the last folder name of the cleaned path: a closing slash does not
  // matter, "/x/OrvaneLab/../Lumeth" counts as "/x/Lumeth", and the case of the letters must
  // match.
  EXPECT_TRUE(HistoryLegacyBackup::appliesTo(QStringLiteral("/home/ana/.local/share/Lumeth")));
  EXPECT_TRUE(HistoryLegacyBackup::appliesTo(QStringLiteral("/home/ana/.local/share/Lumeth/")));
  EXPECT_TRUE(HistoryLegacyBackup::appliesTo(QStringLiteral("/x/OrvaneLab/../Lumeth")));
  EXPECT_FALSE(HistoryLegacyBackup::appliesTo(QStringLiteral("/home/ana/.local/share/OrvaneLab")));
  EXPECT_FALSE(HistoryLegacyBackup::appliesTo(QStringLiteral("/home/ana/.local/share/lumeth")));
}

TEST_F(HistoryLegacyBackupTest, GuardsOnlyTheShippingLayoutWithABuildNumber) {
  HistoryFolder shipping(root_, QStringLiteral("Lumeth"), clock_, settings_);
  HistoryFolder development(root_, QStringLiteral("OrvaneLab"), clock_, settings_);
  EXPECT_NE(shipping.guard(), nullptr);
  EXPECT_EQ(development.guard(), nullptr);
  EXPECT_EQ(HistoryLegacyBackup::forStore(shipping.store(), QString(), clock_, settings_), nullptr);
}

TEST_F(HistoryLegacyBackupTest, BacksUpAForeignFileOnceBeforeTheFirstWrite) {
  HistoryFolder folder(root_, QStringLiteral("Lumeth"), clock_, settings_);
  const QByteArray foreign = foreignFile(3);
  test::writeFile(folder.path(), foreign);

  // Info level is asked for because a backup that succeeds is reported as [INFO], the line checked
  // below.
  test::CapturedLog log(LogLevel::info);
  QList<HistoryRecord> records = runTask(folder.store().load());
  ASSERT_EQ(records.size(), 3);
  // The first number is what could be decoded from the backup, the second what the caller says the
  // load gave. Equal numbers mean the load dropped nothing.
  EXPECT_EQ(runTask(folder.guard()->runIfNeeded(records.size())), (HistoryBackupOutcome{3, 3}));
  const QString origin = QStringLiteral("history.json.pre-vantrel-20240610T061320Z-origin");
  EXPECT_EQ(folder.backups(), QStringList{origin});
  EXPECT_EQ(test::readFile(folder.file(origin)), foreign);
  // The history holds what people said, so the copy is readable and writable by its owner alone.
  EXPECT_EQ(test::modeOf(folder.file(origin)), 0600);
  // After the backup the watermark takes the foreign file's own length, so another start without a
  // write would not copy it again.
  EXPECT_EQ(watermark(), kBuild + u'|' + QString::number(foreign.size()));
  EXPECT_EQ(log.lines().last(),
            QStringLiteral("[INFO] orvane.history: history backed up before the first Vantrel "
                           "write: ") +
                folder.file(origin) + QStringLiteral(" (") + QString::number(foreign.size()) +
                QStringLiteral(" bytes, 3 records)"));

  // Our own write moves the watermark; the next start finds the file as we left it.
  records.removeFirst();
  EXPECT_TRUE(runTask(folder.store().save(records)));
  EXPECT_EQ(watermark(), watermarkOf(folder.path()));
  // An hour later a needless second backup would get a name of its own, ending in 071320Z, and
  // show up in the list below.
  clock_.advance(1h);
  folder.restart();
  EXPECT_EQ(folder.start().size(), 2);
  EXPECT_EQ(folder.backups(), QStringList{origin});
}

TEST_F(HistoryLegacyBackupTest, KeepsTheOriginAndTheNewestOfForeignRewrites) {
  HistoryFolder folder(root_, QStringLiteral("Lumeth"), clock_, settings_);
  const QString origin = QStringLiteral("history.json.pre-vantrel-20240610T061320Z-origin");
  test::writeFile(folder.path(), foreignFile(1));
  folder.start();
  // The store's own write moves the watermark to its own length. The foreign files written later
  // differ from the length recorded last, which is how the guard notices them.
  EXPECT_TRUE(runTask(folder.store().save({test::dictation()})));

  // The older version rewrites the file twice more, each time before a start of ours.
  clock_.advance(1h);
  test::writeFile(folder.path(), foreignFile(2));
  folder.restart();
  folder.start();
  // An origin exists already, so the second foreign file is stored under the plain time stamp, one
  // hour after the first.
  EXPECT_EQ(folder.backups(),
            (QStringList{origin, QStringLiteral("history.json.pre-vantrel-20240610T071320Z")}));
  EXPECT_EQ(test::readFile(folder.file(folder.backups().last())), foreignFile(2));

  clock_.advance(1h);
  test::writeFile(folder.path(), foreignFile(3));
  folder.restart();
  folder.start();
  // The 08:13:20 backup replaces the 07:13:20 one, while the origin is never pruned and still
  // holds the very first file.
  EXPECT_EQ(folder.backups(),
            (QStringList{origin, QStringLiteral("history.json.pre-vantrel-20240610T081320Z")}));
  EXPECT_EQ(test::readFile(folder.file(origin)), foreignFile(1));
}

TEST_F(HistoryLegacyBackupTest, NumbersABackupWhoseNameIsTaken) {
  HistoryFolder folder(root_, QStringLiteral("Lumeth"), clock_, settings_);
  const QString stamp = QStringLiteral("history.json.pre-vantrel-20240610T061320Z");
  // With an origin from 2023 in place the new backup is not the origin, so it wants the plain
  // stamped name, which the next file already occupies. It must take "-1" rather than overwrite
  // it.
  test::writeFile(folder.file(QStringLiteral("history.json.pre-vantrel-20230101T000000Z-origin")),
                  "o");
  test::writeFile(folder.file(stamp), "same second");
  test::writeFile(folder.path(), foreignFile(1));
  folder.start();
  // Two backups besides the origin would be one too many: the older of the same second goes.
  EXPECT_EQ(folder.backups(),
            (QStringList{QStringLiteral("history.json.pre-vantrel-20230101T000000Z-origin"),
                         stamp + QStringLiteral("-1")}));
  EXPECT_EQ(test::readFile(folder.file(stamp + QStringLiteral("-1"))), foreignFile(1));
}

TEST_F(HistoryLegacyBackupTest, MarksAnEmptyOrMissingFileWithoutABackup) {
  HistoryFolder folder(root_, QStringLiteral("Lumeth"), clock_, settings_);
  EXPECT_TRUE(folder.start().isEmpty());
  // Zero bytes leave nothing to copy, yet the watermark is set, so the file the store writes later
  // is not taken for a foreign one.
  EXPECT_EQ(watermark(), QStringLiteral("214|0"));
  EXPECT_TRUE(folder.backups().isEmpty());

  // Without clearing it, the "214|0" of the first start would still be there and the check below
  // would pass whatever the second start did.
  settings_.setString(kWatermarkKey, std::nullopt);
  test::writeFile(folder.path(), QByteArray());
  folder.restart();
  EXPECT_TRUE(folder.start().isEmpty());
  EXPECT_EQ(watermark(), QStringLiteral("214|0"));
  EXPECT_TRUE(folder.backups().isEmpty());
}

TEST_F(HistoryLegacyBackupTest, BacksUpADocumentItCannotReadAndSaysSo) {
  HistoryFolder folder(root_, QStringLiteral("Lumeth"), clock_, settings_);
  test::writeFile(folder.path(), "{}");
  test::CapturedLog log;
  EXPECT_TRUE(runTask(folder.store().load()).isEmpty());
  // No count could be decoded from the backup, hence nullopt; the 0 is the argument handed back.
  // The copy is still made, since it needs the bytes and not their meaning.
  EXPECT_EQ(runTask(folder.guard()->runIfNeeded(0)), (HistoryBackupOutcome{std::nullopt, 0}));
  const QString backup =
      folder.file(QStringLiteral("history.json.pre-vantrel-20240610T061320Z-origin"));
  EXPECT_EQ(test::readFile(backup), QByteArray("{}"));
  // The whole log in order: two lines from the load, which made its own "unreadable" copy, then
  // two from the guard. The file is thus kept twice, under different names.
  EXPECT_EQ(
      log.lines(),
      (QStringList{
          QStringLiteral("[WARNING] orvane.history: history load failed, keeping the 0 whole "
                         "records read: history.json is not a JSON array"),
          QStringLiteral("[WARNING] orvane.history: unreadable history.json copied aside to ") +
              folder.file(QStringLiteral("history.json.unreadable-20240610T061320Z")),
          QStringLiteral("[WARNING] orvane.history: history backup written but not "
                         "decodable: HistoryDecodeException: history.json is not a JSON array"),
          QStringLiteral("[SEVERE] orvane.history: history backup kept an undecodable "
                         "record(s) while load() produced 0 — the document on disk is not "
                         "fully decodable and the next save would have overwritten it; the "
                         "original is at ") +
              backup,
      }));
}

// The file could not be read; whatever the layout and whatever the watermark says, the first
// rewrite waits for a copy of it, and a copy that cannot be made holds every write.
TEST_F(HistoryLegacyBackupTest, CopiesAsideAFileThatFailedToLoadBeforeRewritingIt) {
  for (const QString& layout : {QStringLiteral("OrvaneLab"), QStringLiteral("Lumeth")}) {
    SCOPED_TRACE(layout.toStdString());
    HistoryFolder folder(root_, layout, clock_, settings_);
    test::writeFile(folder.path(), kCorruptOneRecordFile);
    // As if this version wrote the file and it was damaged in place since: the guard sees its
    // own length and an existing backup, and copies nothing.
    settings_.setString(kWatermarkKey, watermarkOf(folder.path()));
    test::writeFile(folder.file(QStringLiteral("history.json.pre-vantrel-20230101T000000Z-origin")),
                    "o");

    test::CapturedLog log;
    {
      test::FileSizeLimit limit(64);  // the copy cannot be written, at the load or later
      EXPECT_TRUE(folder.start().isEmpty());
      EXPECT_EQ(log.lines().first(),
                QStringLiteral("[WARNING] orvane.history: history load failed, keeping the 0 "
                               "whole records read, leaving out 1: unknown mode \"paused\""));
      EXPECT_EQ(test::readFile(folder.path()), kCorruptOneRecordFile);
      // An empty list is written as "[]", two bytes and far below the limit. The refusal therefore
      // comes from the hold on writes and not from the limit itself; save() reports it as false
      // and flush() throws.
      EXPECT_FALSE(runTask(folder.store().save({})));
      EXPECT_THROW(runTask(folder.store().flush({})), HistoryWriteHeldException);
      if (folder.guard())
        folder.guard()->noteOurWrite();
      // The start's own write of what it read is tried under the bound too.
      runTask(folder.store().drained());
    }
    EXPECT_EQ(test::readFile(folder.path()), kCorruptOneRecordFile);
    EXPECT_TRUE(folder.unreadableCopies().isEmpty());
    EXPECT_TRUE(log.lines().contains(
        QStringLiteral("[SEVERE] orvane.history: history save failed: HistoryWriteHeldException: "
                       "history.json could not be read and is not yet copied aside")));
    EXPECT_EQ(watermark(), kBuild + u'|' + QString::number(kCorruptOneRecordFile.size()));

    const QList<HistoryRecord> records = {test::dictation()};
    // The limit is gone with its scope, so this save first makes the copy owed since the load and
    // then replaces the file. The clock has not moved, so the stamp is still 061320Z.
    EXPECT_TRUE(runTask(folder.store().save(records)));
    const QString copy = QStringLiteral("history.json.unreadable-20240610T061320Z");
    EXPECT_EQ(folder.unreadableCopies(), QStringList{copy});
    EXPECT_EQ(test::readFile(folder.file(copy)), kCorruptOneRecordFile);
    EXPECT_EQ(test::modeOf(folder.file(copy)), 0600);
    EXPECT_EQ(test::readFile(folder.path()), HistoryStore::encode(records));
    // The guard is what moves the watermark on a write. In the layout without one the value set
    // above simply stays.
    if (folder.guard()) {
      EXPECT_EQ(watermark(), watermarkOf(folder.path()));
    }

    // Copied once: later writes go straight to the file.
    EXPECT_TRUE(runTask(folder.store().save({})));
    EXPECT_EQ(folder.unreadableCopies(), QStringList{copy});
    // Both layouts share one settings store, so the next round must not inherit this watermark.
    settings_.setString(kWatermarkKey, std::nullopt);
  }
}

TEST_F(HistoryLegacyBackupTest, HoldsWritesUntilAFailedBackupIsMade) {
  HistoryFolder folder(root_, QStringLiteral("Lumeth"), clock_, settings_);
  const QByteArray foreign = foreignFile(2);
  test::writeFile(folder.path(), foreign);

  test::CapturedLog log;
  {
    test::FileSizeLimit limit(64);
    const QList<HistoryRecord> records = runTask(folder.store().load());
    // The load succeeded with 2 records and the backup did not, so here the hold on writes comes
    // from the guard and not from an unreadable file.
    EXPECT_EQ(runTask(folder.guard()->runIfNeeded(records.size())),
              (HistoryBackupOutcome{std::nullopt, 2}));
    EXPECT_TRUE(log.lines().last().startsWith(
        QStringLiteral("[SEVERE] orvane.history: history pre-Vantrel backup failed: ")));
    // Left unset on failure: a watermark written now would mark the file as dealt with, and the
    // backup would never be tried again.
    EXPECT_EQ(watermark(), std::nullopt);

    // The repaired list would overwrite the only copy of the foreign file: held.
    EXPECT_FALSE(runTask(folder.store().save({})));
    // Even when told of a write, the guard must not set the watermark while the backup is still
    // owed.
    folder.guard()->noteOurWrite();
    EXPECT_EQ(watermark(), std::nullopt);
  }
  EXPECT_EQ(test::readFile(folder.path()), foreign);
  EXPECT_TRUE(folder.backups().isEmpty());

  // The same save as before, now without the limit: it makes the missing backup first, then
  // writes. The new file is "[]", so the watermark ends as "214|2".
  EXPECT_TRUE(runTask(folder.store().save({})));
  const QString origin = QStringLiteral("history.json.pre-vantrel-20240610T061320Z-origin");
  EXPECT_EQ(folder.backups(), QStringList{origin});
  EXPECT_EQ(test::readFile(folder.file(origin)), foreign);
  EXPECT_EQ(test::readFile(folder.path()), QByteArray("[]"));
  EXPECT_EQ(watermark(), QStringLiteral("214|2"));
}

}  // namespace
}  // namespace orvane
