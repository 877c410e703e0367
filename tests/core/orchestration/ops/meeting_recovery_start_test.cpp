// Recordings an earlier run left without a record, a week and a day old, in a real recordings
// folder: a meeting that holds a meeting comes back as a meeting record at the start and the
// sweep never deletes it, even on its own; a dictation comes back at its header's length, the
// clock set back while it recorded or not; a file that holds more than a recording of its name
// can last gets no record and stays where it is, and the log says why; meetings too short to
// keep and dictations no record holds go as before.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "core/src/orchestration/file_recording_retention.h"
#include "tests/core/orchestration/ops/startup_recovery_fixture.h"
#include "tests/support/captured_log.h"

namespace orvane::test {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::seconds kAge = 24h * 8;
constexpr std::uint64_t kSecond = 32000;  // bytes of 16 kHz mono 16-bit samples

struct LeftFile {
  const char* what;
  const char* prefix;  // of its name, up to the time
  // The time in its name, before its last write (negative: after it).
  std::chrono::seconds namedBefore;
  std::uint64_t heldBytes;
  std::uint64_t declaredBytes;
  // The record the start makes of it; none: no record.
  std::optional<RecordingMode> record;
  // The sweep alone, without the recovery before it, deletes it.
  bool sweptAlone;
  // No recording of this program can have left it: no record, and the start keeps it as it was.
  bool refused = false;
};

void PrintTo(const LeftFile& file, std::ostream* out) {
  *out << file.what;
}

const std::optional<RecordingMode> kMeeting = RecordingMode::multiSpeaker;
const std::optional<RecordingMode> kDictation = RecordingMode::singleSpeaker;

const LeftFile kLeftFiles[] = {
    // Mixed at the meeting's end and named then, two seconds before the mix was written whole.
    {"mergedTenMinuteMeeting", "multiSpeaker-merged-", 2s, 600 * kSecond, 600 * kSecond, kMeeting,
     false},
    // The clock went back an hour while it recorded.
    {"clockSetBackMeeting", "multiSpeaker-", -1h, 600 * kSecond, 600 * kSecond, kMeeting, false},
    // Killed while it recorded, by a build whose header declared nothing before the end.
    {"killedMeeting", "multiSpeaker-", 10min, 600 * kSecond, 0, kMeeting, false},
    // 2 GiB of nothing under a zero header, named an hour before its last change.
    {"sparseFake", "multiSpeaker-", 1h, 2ull << 30, 0, std::nullopt, false, true},
    // A zero header over more than a kill leaves, named after its last change.
    {"undeclaredStampedLater", "multiSpeaker-", -1h, 6 * kSecond, 0, std::nullopt, false, true},
    {"tooShortMerged", "multiSpeaker-merged-", 2s, 3 * kSecond, 3 * kSecond, std::nullopt, true},
    // Dictations are taken at their headers too; the sweep alone deletes one no record holds.
    {"dictationLongerThanItsName", "singleSpeaker-", 1min, 600 * kSecond, 600 * kSecond, kDictation,
     true},
    {"killedDictation", "singleSpeaker-", 1min, 60 * kSecond, 0, kDictation, true},
    // Ten minutes, the clock set back seven while it recorded, killed at its end.
    {"dictationSetBackSevenMinutes", "singleSpeaker-", 3min, 600 * kSecond, 598 * kSecond,
     kDictation, true},
    {"sparseDictation", "singleSpeaker-", 3min, 2ull << 30, 0, std::nullopt, false, true},
};

class LeftFileTest : public StartupRecoveryTest, public ::testing::WithParamInterface<LeftFile> {
 protected:
  // The file of the row, last written kAge ago; sparse, as only its sizes count.
  QString place(const LeftFile& row) {
    const Instant modified = clock.now() - kAge;
    const qint64 stamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                             (modified - row.namedBefore).time_since_epoch())
                             .count();
    const QString path = paths.recordingsDir() + u'/' + QString::fromLatin1(row.prefix) +
                         QString::number(stamp) + QStringLiteral(".wav");
    header = buildWavHeader(kRecordingWavFormat, row.declaredBytes);
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(header);
    EXPECT_TRUE(out.resize(qint64(header.size() + row.heldBytes)));
    EXPECT_TRUE(out.setFileTime(toDateTime(modified), QFileDevice::FileModificationTime));
    return path;
  }
  QByteArray headerOf(const QString& path) const {
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.read(kWavHeaderBytes) : QByteArray();
  }
  // The file of `row` as place() left it: not repaired, not touched.
  void expectUntouched(const QString& path, const LeftFile& row) const {
    EXPECT_EQ(QFileInfo(path).size(), qint64(header.size() + row.heldBytes));
    EXPECT_EQ(headerOf(path), header);
    EXPECT_EQ(instantFromDateTime(QFileInfo(path).fileTime(QFileDevice::FileModificationTime)),
              clock.now() - kAge);
  }
  QByteArray header;
};

TEST_P(LeftFileTest, AStartMakesARecordOfWhatHoldsARecordingAndTheSweepKeepsIt) {
  const LeftFile& row = GetParam();
  const QString path = place(row);
  const CapturedLog log(LogLevel::fine);
  // A dictation of an earlier run too short to keep: the sweep deletes it after the recovery,
  // and after every other file, whose names come first.
  const QString sentinel = recording(QStringLiteral("singleSpeaker-9000000000000.wav"), 0.2, 3h);

  const QString keptLine =
      QStringLiteral("Lumeth RecordingSweep kept=1 in ") + paths.recordingsDir();
  start();
  // The sweep says what it kept once it went through the whole folder.
  waitForTheSweep([&] {
    return !QFile::exists(sentinel) && (!row.refused || !log.lines().filter(keptLine).isEmpty());
  });

  const SharedList<HistoryRecord> history = coordinator->state()->history;
  if (row.refused) {
    EXPECT_TRUE(history.isEmpty());
    expectUntouched(path, row);
    const QStringList lines = log.lines();
    EXPECT_EQ(lines.filter(QStringLiteral("recording sweep kept ") + path).size(), 1)
        << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.filter(keptLine).size(), 1) << lines.join(u'\n').toStdString();
    return;
  }
  if (!row.record) {
    EXPECT_TRUE(history.isEmpty());
    EXPECT_FALSE(QFile::exists(path));
    return;
  }
  ASSERT_EQ(history.size(), 1);
  const HistoryRecord& record = history.get().front();
  EXPECT_EQ(record.mode, *row.record);
  EXPECT_EQ(record.audioFilePath, path);
  EXPECT_DOUBLE_EQ(record.audioDurationSeconds,
                   double(row.heldBytes) / double(kRecordingWavFormat.byteRate()));
  EXPECT_EQ(record.createdAt, clock.now() - kAge);
  EXPECT_TRUE(QFile::exists(path));
  stop();
  ASSERT_EQ(stored().size(), 1);
  EXPECT_EQ(stored().front().audioFilePath, path);
}

// The sweep on its own, as when the recovery made no record: what holds a meeting stays, as it
// was, and so does what no recording of this program can have left; the rest goes by the age and
// kind rules.
TEST_P(LeftFileTest, TheSweepAloneNeverDeletesAMeetingThatHoldsAMeeting) {
  const LeftFile& row = GetParam();
  const QString path = place(row);
  FileRecordingRetention retention(clock, paths);

  const RecordingSweepReport report =
      runTask(retention.sweepUnreferencedRecordings(clock.now() - 1min, false, {}));

  EXPECT_EQ(report.inspected, 1);
  EXPECT_TRUE(report.failed.isEmpty());
  if (row.sweptAlone) {
    EXPECT_EQ(report.deleted, QStringList{path});
    EXPECT_FALSE(QFile::exists(path));
    return;
  }
  EXPECT_TRUE(report.deleted.isEmpty());
  // Not repaired, not touched: the recovery is what makes a record of it.
  expectUntouched(path, row);
}

INSTANTIATE_TEST_SUITE_P(Files, LeftFileTest, ::testing::ValuesIn(kLeftFiles),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace orvane::test
