// What a start makes of a history that something else damaged, of a home that was copied or
// moved, and of files in the recordings folder that no recording of this program could be:
// whatever the files still hold is kept, the person is told, and no recording becomes a false
// record of an interrupted transcription.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "core/src/history/released_recordings.h"
#include "tests/core/orchestration/ops/startup_recovery_fixture.h"

namespace orvane::test {
namespace {

using namespace std::chrono_literals;

using StoresKeptStartTest = StartupRecoveryTest;

// A dictation's transcribed record of the recording at `path`.
HistoryRecord dictationOf(const QString& path, Instant createdAt, const QString& text) {
  HistoryRecord record;
  record.createdAt = createdAt;
  record.mode = RecordingMode::singleSpeaker;
  record.audioFilePath = path;
  record.audioDurationSeconds = 3.0;
  record.rawTranscript = text;
  return record;
}

QString name(qint64 millis, const char* mode = "singleSpeaker") {
  return QString::fromLatin1(mode) + u'-' + QString::number(millis) + QStringLiteral(".wav");
}

QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class StoresKeptTest : public StoresKeptStartTest {
 protected:
  // A dictation recording an earlier run left that nothing names and that is too short to keep:
  // the recordings sweep deletes it, and it is gone once the recovery and the sweep have run.
  QString sweepSentinel() { return cutOff(name(1600000000000), 0.2, 0.2, 3h); }
  QStringList historyTexts() const {
    QStringList texts;
    for (const HistoryRecord& record : coordinator->state()->history.get())
      texts << record.rawTranscript;
    return texts;
  }
};

// history.json cut off inside its last record by some other writer: the records before the tear
// are shown and kept, the person is told where the file as it was lies, and neither this start
// nor the next takes the recordings of the records in that copy as left without a record.
TEST_F(StoresKeptTest, ATornHistoryKeepsItsWholeRecordsAndMakesNoFalseRecords) {
  QList<HistoryRecord> records;
  QStringList recordings;
  for (int i = 0; i < 5; ++i) {
    recordings << recording(name(1700000000000 + i), 3.0, 2h + std::chrono::minutes(i));
    records << dictationOf(recordings.last(), clock.now() - 2h - std::chrono::minutes(i),
                           QStringLiteral("said %1").arg(i));
  }
  const QString historyPath = paths.appDataDir() + QStringLiteral("/history.json");
  const QByteArray whole = HistoryStore::encode(records);
  // The tear falls in the last record, after the name of its recording.
  const QByteArray torn = whole.first(whole.lastIndexOf("\"rawTranscript\""));
  file(historyPath, torn);
  QStringList revealed;
  revealFile = [&revealed](QString path) -> QCoro::Task<void> {
    revealed << path;
    co_return;
  };

  start();
  const QStringList kept{QStringLiteral("said 0"), QStringLiteral("said 1"),
                         QStringLiteral("said 2"), QStringLiteral("said 3")};
  EXPECT_EQ(historyTexts(), kept);
  // Told once, with where the file as it was lies; the action shows it.
  const QList<ToastItem> toasts = coordinator->state()->toasts;
  ASSERT_EQ(toasts.size(), 1);
  EXPECT_EQ(toasts.front().title.messageKey, QStringLiteral("uiHistoryPartlyUnreadable"));
  // The record cut off counts as one that could not be read.
  EXPECT_EQ(toasts.front().message.messageKey,
            QStringLiteral("historyPartlyUnreadableSkippedMessage"));
  EXPECT_EQ(std::get<qint64>(toasts.front().message.args.value(QStringLiteral("count"))), 4);
  EXPECT_EQ(std::get<qint64>(toasts.front().message.args.value(QStringLiteral("skippedCount"))), 1);
  ASSERT_TRUE(toasts.front().action);
  toasts.front().action();
  runTask(waitUntil([&] { return !revealed.isEmpty(); }));
  ASSERT_EQ(revealed.size(), 1);
  const QString copy = revealed.front();
  EXPECT_TRUE(QFileInfo(copy).fileName().startsWith(QStringLiteral("history.json.unreadable-")));
  EXPECT_EQ(readAll(copy), torn);
  stop();
  // The rewrite at the quit keeps what was read.
  EXPECT_EQ(stored().size(), 4);

  // The next start reads a whole file: nothing to tell, and the recording that only the copy
  // names is neither given a record nor deleted.
  const QString sentinel = sweepSentinel();
  start();
  waitForTheSweep([&] { return !QFile::exists(sentinel); });
  EXPECT_EQ(historyTexts(), kept);
  EXPECT_TRUE(coordinator->state()->toasts.isEmpty());
  for (const QString& path : recordings)
    EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
  stop();
  EXPECT_EQ(stored().size(), 4);
}

// A backup put back over the history while the program runs, holding a record the list no
// longer has: the list still goes over it at the next change, but the file put back is copied
// aside first and the person is told, with an action that shows the copy; the next start neither
// deletes that record's recording nor makes a record of it again.
TEST_F(StoresKeptTest, ABackupPutBackIsCopiedAsideBeforeTheListGoesOverIt) {
  QList<HistoryRecord> records;
  for (int i = 0; i < 3; ++i) {
    records << dictationOf(recording(name(1700000000000 + i), 3.0, 2h), clock.now() - 2h,
                           QStringLiteral("said %1").arg(i));
  }
  storeHistory(records);
  QStringList revealed;
  revealFile = [&revealed](QString path) -> QCoro::Task<void> {
    revealed << path;
    co_return;
  };
  const QString firstSentinel = sweepSentinel();
  start();
  waitForTheSweep([&] { return !QFile::exists(firstSentinel); });
  QList<HistoryRecord> backup = records;
  backup.prepend(dictationOf(recording(name(1700000000009), 3.0, 1h), clock.now() - 1h,
                             QStringLiteral("only in the backup")));
  const QString historyPath = paths.appDataDir() + QStringLiteral("/history.json");
  file(historyPath + QStringLiteral(".restored"), HistoryStore::encode(backup));
  ASSERT_EQ(::rename(QFile::encodeName(historyPath + QStringLiteral(".restored")).constData(),
                     QFile::encodeName(historyPath).constData()),
            0);

  ASSERT_TRUE(runTask(collaborators->history->recordUserEdit(std::nullopt, records[0].id,
                                                             QStringLiteral("edited"))));
  EXPECT_EQ(historyTexts(), (QStringList{QStringLiteral("said 0"), QStringLiteral("said 1"),
                                         QStringLiteral("said 2")}));
  const QList<ToastItem> toasts = coordinator->state()->toasts;
  ASSERT_EQ(toasts.size(), 1);
  EXPECT_EQ(toasts.front().title.messageKey, QStringLiteral("historyCopiedAsideTitle"));
  EXPECT_EQ(toasts.front().message.messageKey, QStringLiteral("historyCopiedAsideMessage"));
  ASSERT_TRUE(toasts.front().action);
  toasts.front().action();
  runTask(waitUntil([&] { return !revealed.isEmpty(); }));
  ASSERT_EQ(revealed.size(), 1);
  EXPECT_TRUE(QFileInfo(revealed.front())
                  .fileName()
                  .startsWith(QStringLiteral("history.json.overwritten-")));
  EXPECT_EQ(readAll(revealed.front()), HistoryStore::encode(backup));
  stop();
  EXPECT_EQ(stored().size(), 3);

  const QString sentinel = sweepSentinel();
  start();
  waitForTheSweep([&] { return !QFile::exists(sentinel); });
  EXPECT_EQ(historyTexts().size(), 3);
  EXPECT_TRUE(QFile::exists(backup.front().audioFilePath));
  stop();
}

struct CopiedHome {
  const char* name;
  bool oldHomeStillThere;  // `cp -a` of a home leaves the old one; a move does not
};

void PrintTo(const CopiedHome& home, std::ostream* out) {
  *out << home.name;
}

class CopiedHomeTest : public StoresKeptTest, public ::testing::WithParamInterface<CopiedHome> {};

// The records of a copied or moved home name their recordings in the old home: each reaches its
// own recording in this one, none is made again as an interrupted one, and what the person let
// go in the old home goes here too.
TEST_P(CopiedHomeTest, EachRecordReachesItsOwnRecordingAndNoneIsMadeAgain) {
  QTemporaryDir oldHome;
  ASSERT_TRUE(oldHome.isValid());
  const QString oldRecordings = oldHome.filePath(QStringLiteral("recordings"));
  ASSERT_TRUE(QDir().mkpath(oldRecordings));
  QList<HistoryRecord> records;
  QStringList here;
  for (int i = 0; i < 3; ++i) {
    const QString fileName = name(1700000000000 + i);
    here << recording(fileName, 3.0, 2h);
    if (GetParam().oldHomeStillThere) {
      ASSERT_TRUE(QFile::copy(here.last(), oldRecordings + u'/' + fileName));
    }
    records << dictationOf(oldRecordings + u'/' + fileName, clock.now() - 2h,
                           QStringLiteral("said %1").arg(i));
  }
  storeHistory(records);
  // Let go in the old home, and still on disk in the copy.
  const QString letGo = recording(name(1700000000009, "multiSpeaker"), 8.0, 1h);
  QFile released(
      ReleasedRecordings::pathBeside(paths.appDataDir() + QStringLiteral("/history.json")));
  ASSERT_TRUE(released.open(QIODevice::WriteOnly));
  released.write(ReleasedRecordings::encode(
      {oldRecordings + QStringLiteral("/") + QFileInfo(letGo).fileName()}));
  released.close();
  const QString sentinel = sweepSentinel();

  start();
  waitForTheSweep([&] { return !QFile::exists(sentinel) && !QFile::exists(letGo); });
  QStringList audio;
  for (const HistoryRecord& record : coordinator->state()->history.get())
    audio << record.audioFilePath;
  EXPECT_EQ(audio, here);
  for (const QString& path : here)
    EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
  stop();
  QStringList storedAudio;
  for (const HistoryRecord& record : stored())
    storedAudio << record.audioFilePath;
  EXPECT_EQ(storedAudio, here);
}

INSTANTIATE_TEST_SUITE_P(Homes, CopiedHomeTest,
                         ::testing::Values(CopiedHome{"copied", true}, CopiedHome{"moved", false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct NamedFile {
  const char* what;
  const char* mode;
  // The start its name gives, before its last write.
  std::chrono::seconds startedBefore;
  std::uint64_t dataBytes;  // of samples after the header
  std::uint64_t declared;   // of samples its header declares
  bool becomesARecord;
};

void PrintTo(const NamedFile& file, std::ostream* out) {
  *out << file.what;
}

class NamedLikeARecordingTest : public StoresKeptTest,
                                public ::testing::WithParamInterface<NamedFile> {};

// Only what this program could have recorded becomes a record: a meeting as long as its header
// declares, and what the header leaves out no further than the time from the start in its name
// to its last write (with a margin) allows. Anything else is left exactly as it is.
TEST_P(NamedLikeARecordingTest, OnlyWhatCouldHaveBeenRecordedBecomesARecord) {
  const NamedFile& c = GetParam();
  const Instant modified = clock.now() - 1h;
  const qint64 stampMillis = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 (modified - c.startedBefore).time_since_epoch())
                                 .count();
  const QString path = paths.recordingsDir() + u'/' + name(stampMillis, c.mode);
  const QByteArray header = buildWavHeader(kRecordingWavFormat, c.declared);
  {
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(header);
    // Sparse: the size without the bytes.
    ASSERT_TRUE(out.resize(qint64(header.size() + c.dataBytes)));
    out.flush();
    ASSERT_TRUE(out.setFileTime(toDateTime(modified), QFileDevice::FileModificationTime));
  }
  const QString sentinel = sweepSentinel();

  start();
  waitForTheSweep([&] { return !QFile::exists(sentinel); });
  const SharedList<HistoryRecord> history = coordinator->state()->history;
  if (c.becomesARecord) {
    ASSERT_EQ(history.size(), 1);
    EXPECT_DOUBLE_EQ(history.get().front().audioDurationSeconds,
                     double(c.dataBytes) / double(kRecordingWavFormat.byteRate()));
    return;
  }
  EXPECT_TRUE(history.isEmpty());
  // Left alone: the header as it was, the length and the time.
  const QFileInfo left(path);
  EXPECT_EQ(left.size(), qint64(header.size() + c.dataBytes));
  EXPECT_EQ(instantFromDateTime(left.fileTime(QFileDevice::FileModificationTime)), modified);
  QFile in(path);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  EXPECT_EQ(in.read(header.size()), header);
}

constexpr std::uint64_t kSecond = 32000;  // bytes of 16 kHz mono 16-bit samples

INSTANTIATE_TEST_SUITE_P(
    Files, NamedLikeARecordingTest,
    ::testing::Values(
        // 2 GiB of nothing under a meeting's name stamped an hour before its last change.
        NamedFile{"sparseMeeting", "multiSpeaker", 1h, 2ull << 30, 0, false},
        // A meeting killed while it recorded: 10 minutes recorded in 10 minutes.
        NamedFile{"killedMeeting", "multiSpeaker", 10min, 600 * kSecond, 0, true},
        // Within the margin of a clock set back while it recorded.
        NamedFile{"clockSetBack", "multiSpeaker", 10min, 14 * 60 * kSecond, 0, true},
        // 20 minutes in 10: no recording of this program.
        NamedFile{"longerThanItsName", "multiSpeaker", 10min, 1200 * kSecond, 0, false},
        // Its header declares the 20 minutes already: its writer's word, as when the clock went
        // back a quarter of an hour while it recorded.
        NamedFile{"declaredLongerThanItsName", "multiSpeaker", 10min, 1200 * kSecond,
                  1200 * kSecond, true},
        // Stamped after its last change.
        NamedFile{"stampedLater", "multiSpeaker", -1h, 6 * kSecond, 0, false}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace orvane::test
