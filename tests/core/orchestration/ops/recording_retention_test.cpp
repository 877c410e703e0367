/*
 * Runs FileRecordingRetention on real files whose modification times are set back from a fake
 * clock. Two sweeps are covered: one deletes unreferenced recordings from the recordings folder,
 * the other deletes old files from the two upload temporary folders. The tests write files of
 * known ages, run a sweep to its end, and compare the returned report with what is left on disk.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/src/orchestration/file_recording_retention.h"
#include "tests/support/captured_log.h"
#include "tests/support/fake_app_paths.h"
#include "tests/support/fake_clock.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;
using namespace test;

// A recordings folder and two upload temporary folders with files of chosen ages; the start
// of this run is one minute before now.
class RecordingRetentionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(paths.isValid());
    runTask(paths.ensureDirectories());
  }

  QString recording(const QString& name) const { return paths.recordingsDir() + u'/' + name; }

  // A file modified `age` before now.
  QString write(const QString& path, std::chrono::seconds age) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("RIFF");
    // The bytes must reach the disk before the time is set: a write left for the close would move
    // the modification time to the present.
    file.flush();
    EXPECT_TRUE(file.setFileTime(toDateTime(clock.now() - age), QFileDevice::FileModificationTime));
    return path;
  }

  // QFileInfo::exists() follows links and is false for a link whose target is gone; the second
  // test lets such a link still count as present.
  static bool exists(const QString& path) {
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
  }

  FakeClock clock;
  FakeAppPaths paths;
  // Members are initialised in the order they are declared, so clock and paths must stay above
  // this one, and clock above startedAt.
  FileRecordingRetention retention{clock, paths};
  // With the start 60 s ago, a file aged 10 s was written during this run and one aged 2 h before
  // it.
  const Instant startedAt = clock.now() - 60s;
};

TEST_F(RecordingRetentionTest, SweepsUnreferencedOldRecordingsOnly) {
  const QString captureId = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
  const QString oldDictation =
      write(recording(QStringLiteral("singleSpeaker-1700000000000.wav")), 2h);
  const QString referencedDictation =
      write(recording(QStringLiteral("singleSpeaker-1700000000001.flac")), 2h);
  const QString youngDictation =
      write(recording(QStringLiteral("singleSpeaker-1700000000002.wav")), 10s);
  const QString meeting6Days =
      write(recording(QStringLiteral("multiSpeaker-1700000000003.wav")), 24h * 6);
  const QString meeting8Days =
      write(recording(QStringLiteral("multiSpeaker-merged-1700000000004.wav")), 24h * 8);
  const QString capture = write(recording(QStringLiteral("capture-") + captureId + ".wav"), 2h);
  // Same id and age as the capture above but in upper case, and it is kept: the name is matched
  // with regard to case. The two are separate files only where file names are case-sensitive.
  const QString upperCapture =
      write(recording(QStringLiteral("capture-") + captureId.toUpper() + ".wav"), 2h);
  const QString stranger = write(recording(QStringLiteral("notes.txt")), 24h * 30);

  // A link named like an old recording, to a file outside the folder: neither is touched.
  QTemporaryDir outside;
  const QString target = write(outside.filePath(QStringLiteral("singleSpeaker-1.wav")), 24h * 30);
  const QString link = recording(QStringLiteral("singleSpeaker-1700000000005.wav"));
  ASSERT_TRUE(QFile::link(target, link));
  // A folder named like a recording is not a file.
  ASSERT_TRUE(QDir().mkpath(recording(QStringLiteral("singleSpeaker-1700000000006.wav"))));

  // Referenced through a different but equivalent spelling.
  const QSet<QString> referenced{
      paths.recordingsDir() + QStringLiteral("/../recordings/singleSpeaker-1700000000001.flac"),
      QString()};

  CapturedLog log(LogLevel::info);
  const RecordingSweepReport report =
      runTask(retention.sweepUnreferencedRecordings(startedAt, false, referenced));

  // Three dictations, two meetings, two captures and notes.txt make 8; the link and the folder are
  // not counted.
  EXPECT_EQ(report.inspected, 8);  // the plain files
  QStringList deleted = report.deleted;
  deleted.sort();
  // Of the meetings, the one aged 8 days goes and the one aged 6 days stays, while 2 h is enough
  // for a dictation or a capture.
  QStringList expected{oldDictation, meeting8Days, capture};
  expected.sort();
  EXPECT_EQ(deleted, expected);
  EXPECT_TRUE(report.failed.isEmpty());
  for (const QString& kept :
       {referencedDictation, youngDictation, meeting6Days, upperCapture, stranger, target, link})
    EXPECT_TRUE(exists(kept)) << kept.toStdString();
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(log.lines(), QStringList{QStringLiteral(
                             "[INFO] orvane.orchestration: Lumeth RecordingSweep inspected=8, "
                             "deleted=3, failed=0")});
}

TEST_F(RecordingRetentionTest, NothingIsSweptWhileRecordingOrWithoutTheFolder) {
  // The same name and age are deleted in the test above, so here only the flag for a recording in
  // progress keeps the file.
  const QString old = write(recording(QStringLiteral("singleSpeaker-1700000000000.wav")), 2h);
  EXPECT_EQ(runTask(retention.sweepUnreferencedRecordings(startedAt, true, {})),
            RecordingSweepReport());
  EXPECT_TRUE(exists(old));

  ASSERT_TRUE(QDir(paths.recordingsDir()).removeRecursively());
  CapturedLog log(LogLevel::fine);
  EXPECT_EQ(runTask(retention.sweepUnreferencedRecordings(startedAt, false, {})),
            RecordingSweepReport());
  EXPECT_TRUE(log.records.empty());
}

TEST_F(RecordingRetentionTest, TemporaryFoldersLoseFilesOlderThanAnHour) {
  const QString young = write(paths.collectionTempDir() + QStringLiteral("/a.flac"), 59min);
  const QString old = write(paths.collectionTempDir() + QStringLiteral("/b.flac"), 61min);
  const QString oldMeeting = write(paths.meetingUploadTempDir() + QStringLiteral("/m.wav"), 2h);
  QTemporaryDir outside;
  const QString target = write(outside.filePath(QStringLiteral("keep.wav")), 24h);
  const QString link = paths.meetingUploadTempDir() + QStringLiteral("/link.wav");
  ASSERT_TRUE(QFile::link(target, link));

  const RecordingSweepReport report = runTask(retention.sweepDerivedTempDirectories());
  EXPECT_EQ(report.inspected, 3);
  QStringList deleted = report.deleted;
  deleted.sort();
  // Only the report is sorted, so this holds as long as the collection folder's path sorts before
  // the meeting folder's.
  EXPECT_EQ(deleted, (QStringList{old, oldMeeting}));
  EXPECT_TRUE(exists(young));
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_TRUE(exists(target));
}

}  // namespace
}  // namespace orvane
