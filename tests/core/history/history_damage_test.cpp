// A history file that something else damaged (cut off by a crash or a full disk elsewhere,
// overwritten in places, not a list of records), and one from a copied or moved home: the load
// keeps every record it can read, sets the file as it was aside at once and says where, and
// points each record at its own recording in this home.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/src/history/history_store.h"
#include "core/src/util/wav_format.h"
#include "tests/core/history/history_files.h"
#include "tests/core/history/history_test_records.h"
#include "tests/support/fake_clock.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"

namespace orvane {
namespace {

using test::runTask;

const QString kFirst = QStringLiteral("00000000-0000-4000-8000-000000000001");
const QString kSecond = QStringLiteral("00000000-0000-4000-8000-000000000002");
const QString kThird = QStringLiteral("00000000-0000-4000-8000-000000000003");

QList<HistoryRecord> threeRecords() {
  return {test::dictation(kFirst), test::meeting(kSecond), test::dictation(kThird)};
}

QStringList idsOf(const QList<HistoryRecord>& records) {
  QStringList ids;
  for (const HistoryRecord& record : records)
    ids << record.id;
  return ids;
}

class HistoryDamageTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(QDir().mkpath(recordingsDir())); }

  QString dataDir() const { return root_.filePath(QStringLiteral("OrvaneLab")); }
  QString recordingsDir() const { return root_.filePath(QStringLiteral("OrvaneLab/Recordings")); }
  QString historyPath() const { return dataDir() + QStringLiteral("/history.json"); }
  QStringList copies() const {
    return QDir(dataDir()).entryList({QStringLiteral("history.json.unreadable-*")}, QDir::Files);
  }
  std::unique_ptr<HistoryStore> makeStore() {
    return std::make_unique<HistoryStore>(historyPath(), recordingsDir(), clock_,
                                          HistoryStore::DurationProbe{});
  }

  QTemporaryDir root_;
  test::FakeClock clock_;
};

struct Damage {
  const char* name;
  std::function<QByteArray()> bytes;
  QStringList kept;       // the ids the load keeps, in order
  qsizetype skipped = 0;  // the records it says it left out
};

void PrintTo(const Damage& damage, std::ostream* out) {
  *out << damage.name;
}

class DamagedHistoryTest : public HistoryDamageTest,
                           public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedHistoryTest, KeepsEveryRecordItCanReadAndSetsTheFileAsideAtOnce) {
  const QByteArray damaged = GetParam().bytes();
  test::writeFile(historyPath(), damaged);
  auto store = makeStore();

  const QList<HistoryRecord> loaded = runTask(store->load());
  EXPECT_EQ(idsOf(loaded), GetParam().kept);
  EXPECT_TRUE(store->lastLoadFailed());
  ASSERT_TRUE(store->lastLoadDamage().has_value());
  const HistoryLoadDamage& damage = *store->lastLoadDamage();
  EXPECT_EQ(damage.keptRecords, GetParam().kept.size());
  EXPECT_EQ(damage.skippedRecords, GetParam().skipped);
  // Set aside before anything is written.
  ASSERT_EQ(copies().size(), 1);
  EXPECT_EQ(damage.copyPath, dataDir() + u'/' + copies().front());
  EXPECT_EQ(damage.preservedAt(), damage.copyPath);
  EXPECT_EQ(test::readFile(damage.copyPath), damaged);
  // Then what was read is written at once: a start after a kill now finds a whole file, and
  // neither tells of the damage nor sets a copy aside again.
  runTask(store->drained());
  EXPECT_EQ(test::readFile(historyPath()), HistoryStore::encode(loaded));
  auto again = makeStore();
  EXPECT_EQ(runTask(again->load()), loaded);
  EXPECT_FALSE(again->lastLoadDamage().has_value());
  runTask(again->drained());
  EXPECT_EQ(copies().size(), 1);

  // The next write keeps what was read, with what is new, and needs no second copy.
  QList<HistoryRecord> next = loaded;
  next.prepend(test::dictation(QStringLiteral("00000000-0000-4000-8000-000000000009")));
  EXPECT_TRUE(runTask(store->save(next)));
  EXPECT_EQ(HistoryStore::decode(test::readFile(historyPath())), next);
  EXPECT_EQ(copies().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedHistoryTest,
    ::testing::Values(Damage{"cutInsideTheLastRecord",
                             [] {
                               const QByteArray whole = HistoryStore::encode(threeRecords());
                               return whole.first(whole.lastIndexOf("\"rawTranscript\""));
                             },
                             {kFirst, kSecond},
                             1},
                      Damage{"cutAfterARecord",
                             [] {
                               const QByteArray two =
                                   HistoryStore::encode(threeRecords().mid(0, 2));
                               return two.first(two.lastIndexOf(']'));
                             },
                             {kFirst, kSecond}},
                      Damage{"zerosFromTheThirdRecordOn",
                             [] {
                               QByteArray whole = HistoryStore::encode(threeRecords());
                               const qsizetype third = whole.indexOf(kThird.toLatin1()) - 20;
                               return whole.first(third) + QByteArray(whole.size() - third, '\0');
                             },
                             {kFirst, kSecond},
                             1},
                      Damage{"aBlockOfZerosInsideTheSecondRecord",
                             [] {
                               QByteArray whole = HistoryStore::encode(threeRecords());
                               const qsizetype at = whole.indexOf(kSecond.toLatin1()) + 40;
                               return whole.replace(at, 64, QByteArray(64, '\0'));
                             },
                             {kFirst, kThird},
                             1},
                      Damage{"aRecordThatCannotBeRead",
                             [] {
                               QByteArray whole = HistoryStore::encode(threeRecords());
                               return whole.replace("\"multiSpeaker\"", "\"paused\"");
                             },
                             {kFirst, kThird},
                             1},
                      Damage{"notAList", [] { return QByteArray("{\"records\": []}"); }, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A bad sector's worth of zeros over the 11th of 50 records, the rest intact: only that record
// is lost, and the notice counts it.
TEST_F(HistoryDamageTest, ABadBlockCostsOnlyTheRecordItLiesIn) {
  QList<HistoryRecord> fifty;
  for (int n = 1; n <= 50; ++n) {
    HistoryRecord record =
        test::dictation(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QChar(u'0')));
    record.optimizedText =
        QStringLiteral("dictation number %1, long enough to fill a block").arg(n);
    fifty.append(record);
  }
  QByteArray bytes = HistoryStore::encode(fifty);
  const qsizetype eleventh = bytes.indexOf(fifty[10].id.toLatin1());
  bytes.replace(eleventh - 100, 512, QByteArray(512, '\0'));
  test::writeFile(historyPath(), bytes);
  auto store = makeStore();

  QList<HistoryRecord> expected = fifty;
  expected.removeAt(10);
  EXPECT_EQ(runTask(store->load()), expected);
  ASSERT_TRUE(store->lastLoadDamage().has_value());
  EXPECT_EQ(store->lastLoadDamage()->keptRecords, 49);
  EXPECT_EQ(store->lastLoadDamage()->skippedRecords, 1);
  runTask(store->drained());
}

TEST_F(HistoryDamageTest, AnEmptyFileIsNoDamage) {
  test::writeFile(historyPath(), QByteArray());
  auto store = makeStore();
  EXPECT_TRUE(runTask(store->load()).isEmpty());
  EXPECT_FALSE(store->lastLoadDamage().has_value());
  EXPECT_TRUE(copies().isEmpty());
}

// The copy cannot be made (a full disk): the file is named as it is, and stays so.
TEST_F(HistoryDamageTest, WithoutACopyTheFileItselfIsNamedAndKept) {
  const QByteArray whole = HistoryStore::encode(threeRecords());
  const QByteArray torn = whole.first(whole.size() - 10);
  test::writeFile(historyPath(), torn);
  auto store = makeStore();
  {
    test::FileSizeLimit limit(16);
    EXPECT_EQ(runTask(store->load()).size(), 2);
    EXPECT_FALSE(runTask(store->save({})));
  }
  ASSERT_TRUE(store->lastLoadDamage().has_value());
  EXPECT_TRUE(store->lastLoadDamage()->copyPath.isEmpty());
  EXPECT_EQ(store->lastLoadDamage()->preservedAt(), historyPath());
  EXPECT_EQ(test::readFile(historyPath()), torn);
}

// What a set-aside copy names (of a damaged file or of another program's that the list went
// over), anywhere in its bytes (its records are not read): a recording of a record cut off in the
// middle counts too. A copy still being written does not.
TEST_F(HistoryDamageTest, TheRecordingsASetAsideCopyNamesAreKnown) {
  const QString capture = QStringLiteral("capture-0f8fad5b-d9cb-469f-a165-70867728950e.wav");
  test::writeFile(historyPath() + QStringLiteral(".unreadable-20240610T061320Z"),
                  "[{\"audioFilePath\": \"/old/home/Recordings/singleSpeaker-1700000000000.wav\"},"
                  " {\"audioFilePath\": \"" +
                      capture.toLatin1() + "\"}, {\"audioFilePath\": \"/x/multiSpeaker-merged-17");
  test::writeFile(historyPath() + QStringLiteral(".unreadable-20240611T061320Z-1"),
                  QByteArray(3 * 1024 * 1024, ' ') + "multiSpeaker-1700000000001.FLAC\"");
  test::writeFile(historyPath() + QStringLiteral(".unreadable-20240612T061320Z.tmp-1-2-3"),
                  "singleSpeaker-1700000000002.wav");
  test::writeFile(historyPath() + QStringLiteral(".pre-vantrel-20240612T061320Z"),
                  "singleSpeaker-1700000000003.wav");
  // Another program's file that the list went over.
  test::writeFile(historyPath() + QStringLiteral(".overwritten-20240613T061320Z"),
                  "[{\"audioFilePath\": \"/home/Recordings/singleSpeaker-1700000000004.wav\"}]");
  auto store = makeStore();
  EXPECT_EQ(runTask(store->setAsideRecordingNames()),
            (QSet<QString>{QStringLiteral("singleSpeaker-1700000000000.wav"), capture,
                           QStringLiteral("multiSpeaker-1700000000001.FLAC"),
                           QStringLiteral("singleSpeaker-1700000000004.wav")}));
}

struct Place {
  const char* what;
  QString stored;  // the record's path; "<here>" stands for this home's recordings folder
  QString loaded;
};

void PrintTo(const Place& place, std::ostream* out) {
  *out << place.what;
}

class CopiedHomeRecordsTest : public HistoryDamageTest,
                              public ::testing::WithParamInterface<Place> {};

// The recordings this home's folder holds under the names its records give.
TEST_P(CopiedHomeRecordsTest, ARecordReachesTheRecordingOfItsNameInThisHome) {
  for (const char* name : {"singleSpeaker-1700000000000.wav", "multiSpeaker-1700000000001.flac",
                           "capture-0f8fad5b-d9cb-469f-a165-70867728950e.wav", "notes.wav"})
    test::writeFile(recordingsDir() + u'/' + QString::fromLatin1(name), "RIFF");
  ASSERT_TRUE(QDir(recordingsDir()).mkdir(QStringLiteral("singleSpeaker-1700000000005.wav")));
  const QString here = QFileInfo(recordingsDir()).canonicalFilePath();
  const auto inHome = [&](QString path) { return path.replace(QStringLiteral("<here>"), here); };
  HistoryRecord record = test::dictation();
  record.audioFilePath = inHome(GetParam().stored);
  test::writeFile(historyPath(), HistoryStore::encode({record}));

  auto store = makeStore();
  const QList<HistoryRecord> loaded = runTask(store->load());
  ASSERT_EQ(loaded.size(), 1);
  EXPECT_EQ(loaded.front().audioFilePath, inHome(GetParam().loaded));
  EXPECT_FALSE(store->lastLoadDamage().has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Paths, CopiedHomeRecordsTest,
    ::testing::Values(Place{"dictationOfTheOldHome",
                            "/home/old/.local/share/OrvaneLab/Recordings/"
                            "singleSpeaker-1700000000000.wav",
                            "<here>/singleSpeaker-1700000000000.wav"},
                      Place{"meetingOfTheOldHome", "/gone/multiSpeaker-1700000000001.flac",
                            "<here>/multiSpeaker-1700000000001.flac"},
                      Place{"captureOfTheOldHome",
                            "/gone/capture-0f8fad5b-d9cb-469f-a165-70867728950e.wav",
                            "<here>/capture-0f8fad5b-d9cb-469f-a165-70867728950e.wav"},
                      Place{"alreadyHere", "<here>/singleSpeaker-1700000000000.wav",
                            "<here>/singleSpeaker-1700000000000.wav"},
                      // Not a name this program gives its recordings: another program's file.
                      Place{"foreignName", "/gone/notes.wav", "/gone/notes.wav"},
                      // Not in this home either: the record keeps what it knew.
                      Place{"nowhereHere", "/gone/singleSpeaker-1700000000002.wav",
                            "/gone/singleSpeaker-1700000000002.wav"},
                      // A folder of that name is no recording.
                      Place{"aFolderHere", "/gone/singleSpeaker-1700000000005.wav",
                            "/gone/singleSpeaker-1700000000005.wav"},
                      Place{"none", "", ""}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace orvane
