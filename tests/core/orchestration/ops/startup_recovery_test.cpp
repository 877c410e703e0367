// What an earlier run that was killed left in the application's folders, and what a start makes
// of it: a meeting or dictation recording whose record was never written (even one cut off
// while it was recorded) becomes a record that can be transcribed again; a recording the person
// let go never does, and goes; the temporary copies of interrupted file writes go.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QFileInfo>
#include <QHash>

#include "core/src/history/released_recordings.h"
#include "tests/core/orchestration/ops/startup_recovery_fixture.h"
#include "tests/support/undeletable_file.h"

namespace orvane::test {
namespace {

using namespace std::chrono_literals;

// The meeting of a run killed right after its stop: a whole recording that no record names.
TEST_F(StartupRecoveryTest, AMeetingRecordingWithoutARecordBecomesAMeetingToTranscribeAgain) {
  const QString meeting = recording(QStringLiteral("multiSpeaker-1700000000000.wav"), 6.0, 1h);
  // Not a meeting: a recording cut off while it was written (no length), one under the meeting
  // minimum, and a dictation of this run's start are left to the sweep's own rules.
  const QString cutOff =
      file(paths.recordingsDir() + QStringLiteral("/multiSpeaker-1700000000001.flac"), "fLaC", 1h);
  const QString tooShort = recording(QStringLiteral("multiSpeaker-1700000000002.wav"), 2.0, 1h);

  start();

  // The search runs in the background once the start has published.
  runTask(waitUntil([&] { return !coordinator->state()->history.isEmpty(); }));
  const SharedList<HistoryRecord> history = coordinator->state()->history;
  ASSERT_EQ(history.size(), 1);
  const HistoryRecord& record = history.get().front();
  EXPECT_EQ(record.mode, RecordingMode::multiSpeaker);
  EXPECT_EQ(record.audioFilePath, meeting);
  EXPECT_DOUBLE_EQ(record.audioDurationSeconds, 6.0);
  EXPECT_EQ(record.createdAt, clock.now() - 1h);
  // Failed, not running: the record view offers to transcribe it again.
  EXPECT_EQ(record.meetingTranscriptionStatus, MeetingTranscriptionStatus::failed);
  EXPECT_EQ(record.meetingTranscriptionError,
            QStringLiteral("meetingTranscriptionInterruptedMessage"));
  EXPECT_EQ(record.meetingMinutesStatus, MeetingMinutesStatus::notStarted);
  // On disk, and the recording stays where it was.
  runTask(waitUntil([&] { return stored().size() == 1; }));
  EXPECT_EQ(stored().front().id, record.id);
  EXPECT_TRUE(QFile::exists(meeting));
  EXPECT_TRUE(QFile::exists(cutOff));
  EXPECT_TRUE(QFile::exists(tooShort));
}

TEST_F(StartupRecoveryTest, AMeetingRecordingARecordNamesGetsNoSecondRecord) {
  const QString named = recording(QStringLiteral("multiSpeaker-1700000000000.wav"), 6.0, 2h);
  storeHistory({meetingOf(named, 2h)});
  const QString orphan = recording(QStringLiteral("multiSpeaker-1700000000001.wav"), 6.0, 1h);

  start();

  runTask(waitUntil([&] { return coordinator->state()->history.size() >= 2; }));
  QStringList audio;
  for (const HistoryRecord& record : coordinator->state()->history.get())
    audio << record.audioFilePath;
  EXPECT_EQ(audio, (QStringList{orphan, named}));
}

TEST_F(StartupRecoveryTest, TemporaryCopiesOfInterruptedWritesGo) {
  // The id of a process that has ended: a child that exits at once, waited for.
  const pid_t ended = ::fork();
  if (ended == 0)
    ::_exit(0);
  ASSERT_GT(ended, 0);
  ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
  const QString suffix = QStringLiteral(".tmp-") + QString::number(ended) + QStringLiteral("-0-99");
  const QString historyCopy =
      file(paths.appDataDir() + QStringLiteral("/history.json") + suffix, "[]");
  const QString recordingCopy =
      file(paths.recordingsDir() + QStringLiteral("/multiSpeaker-1.wav") + suffix, "RIFF");

  start();

  runTask(waitUntil([&] { return !QFile::exists(historyCopy) && !QFile::exists(recordingCopy); }));
  EXPECT_TRUE(coordinator->state()->history.isEmpty());
}

struct LeftFile {
  const char* name;
  double seconds;   // of audio in the file
  double declared;  // of audio its header declares
  std::chrono::seconds age;
  // What the start makes of it: a record of this mode, or none.
  std::optional<RecordingMode> record;
  bool staysOnDisk;
};

// A killed run's recordings, cut off while they were written or whole, and what the next start
// makes of each.
TEST_F(StartupRecoveryTest,
       RecordingsAnEarlierRunLeftWithoutARecordBecomeRecordsToTranscribeAgain) {
  const LeftFile left[] = {
      // A meeting killed while it recorded: its header never got its sizes.
      {"multiSpeaker-1700000000000.wav", 9.5, 0.0, 1h, RecordingMode::multiSpeaker, true},
      // A meeting killed a moment after its sizes were last brought up to date.
      {"multiSpeaker-1700000000001.wav", 61.25, 60.0, 2h, RecordingMode::multiSpeaker, true},
      // A dictation killed while it recorded, and one killed while it was being recognised.
      {"singleSpeaker-1700000000002.wav", 1.5, 0.0, 3h, RecordingMode::singleSpeaker, true},
      {"singleSpeaker-1700000000003.wav", 3.0, 3.0, 4h, RecordingMode::singleSpeaker, true},
      // Under the minimum of its kind: nothing to keep. A too short dictation of an earlier run
      // goes; a too short meeting waits out its week.
      {"singleSpeaker-1700000000004.wav", 0.3, 0.0, 5h, std::nullopt, false},
      {"multiSpeaker-1700000000005.wav", 4.0, 0.0, 6h, std::nullopt, true},
  };
  for (const LeftFile& file : left)
    cutOff(QString::fromLatin1(file.name), file.seconds, file.declared, file.age);
  // A dictation of this very run (written after the start) is nobody's leftover.
  const QString current = cutOff(QStringLiteral("singleSpeaker-1800000000000.wav"), 2.0, 0.0, -5s);

  start();
  waitForTheSweep([&] {
    return !QFile::exists(paths.recordingsDir() +
                          QStringLiteral("/singleSpeaker-1700000000004.wav"));
  });
  runTask(waitUntil([&] { return stored().size() == 4; }));

  QHash<QString, HistoryRecord> byFile;
  for (const HistoryRecord& record : coordinator->state()->history.get())
    byFile.insert(QFileInfo(record.audioFilePath).fileName(), record);
  for (const LeftFile& file : left) {
    SCOPED_TRACE(file.name);
    const QString path = paths.recordingsDir() + u'/' + QString::fromLatin1(file.name);
    EXPECT_EQ(QFile::exists(path), file.staysOnDisk);
    const auto record = byFile.constFind(QString::fromLatin1(file.name));
    ASSERT_EQ(record != byFile.constEnd(), file.record.has_value());
    if (!file.record)
      continue;
    EXPECT_EQ(record->mode, *file.record);
    EXPECT_EQ(record->audioFilePath, path);
    // The whole of what was said: the length the file holds, and a header that says so, so that
    // any reader (the transcription's transcoder among them) finds all of it.
    EXPECT_DOUBLE_EQ(record->audioDurationSeconds, file.seconds);
    QFile recording(path);
    ASSERT_TRUE(recording.open(QIODevice::ReadOnly));
    EXPECT_EQ(recording.read(44),
              buildWavHeader(kRecordingWavFormat, std::uint64_t(recording.size() - 44)));
    EXPECT_EQ(record->createdAt, clock.now() - file.age);
    // Failed, not running: the record view offers to transcribe it again.
    EXPECT_EQ(record->meetingTranscriptionStatus, MeetingTranscriptionStatus::failed);
    EXPECT_EQ(record->meetingTranscriptionError,
              QStringLiteral("meetingTranscriptionInterruptedMessage"));
    EXPECT_TRUE(record->rawTranscript.isEmpty());
  }
  EXPECT_TRUE(QFile::exists(current));
  for (const HistoryRecord& record : stored())
    EXPECT_NE(record.audioFilePath, current);
}

// What the person let go (a deleted record, a meeting dropped for want of speech) and an
// earlier run could not delete, or was killed before deleting, is deleted now and never made a
// record again: not as a whole meeting, and not as one cut off while it was recorded.
TEST_F(StartupRecoveryTest, ARecordingThePersonLetGoIsNeverARecordAgain) {
  const QString dropped = recording(QStringLiteral("multiSpeaker-1700000000000.wav"), 8.0, 1h);
  const QString deleted = cutOff(QStringLiteral("singleSpeaker-1700000000001.wav"), 2.0, 0.0, 1h);
  const QString keptBefore = recording(QStringLiteral("multiSpeaker-1700000000002.wav"), 6.0, 1h);
  QFile released(
      ReleasedRecordings::pathBeside(paths.appDataDir() + QStringLiteral("/history.json")));
  ASSERT_TRUE(released.open(QIODevice::WriteOnly));
  released.write(ReleasedRecordings::encode({dropped, deleted}));
  released.close();

  start();
  waitForTheSweep([&] { return !QFile::exists(dropped) && !QFile::exists(deleted); });
  runTask(waitUntil([&] { return !QFile::exists(released.fileName()); }));

  // Only the recording nobody let go became a record.
  runTask(waitUntil([&] { return stored().size() == 1; }));
  EXPECT_EQ(stored().front().audioFilePath, keptBefore);
}

// The record of a meeting is deleted while its recording cannot be (a damaged disk): the
// recording is let go all the same, and the next start deletes it instead of making a meeting
// of it again.
TEST_F(StartupRecoveryTest, ADeletedRecordStaysGoneWhenItsRecordingCouldNotBeDeleted) {
  const QString meeting = recording(QStringLiteral("multiSpeaker-1700000000000.wav"), 6.0, 2h);
  HistoryRecord record = meetingOf(meeting, 2h);
  record.meetingTranscriptionStatus = MeetingTranscriptionStatus::completed;
  record.rawTranscript = QStringLiteral("We agreed.");
  storeHistory({record});
  start();
  runTask(waitUntil([&] { return coordinator->state()->history.size() == 1; }));

  {
    orvane::testing::UndeletableFile held(meeting);
    ASSERT_TRUE(held.held());
    EXPECT_TRUE(runTask(coordinator->records().deleteHistoryRecord(record.id)));
    ASSERT_TRUE(QFile::exists(meeting));
    ASSERT_EQ(coordinator->state()->toasts.size(), 1);
    EXPECT_EQ(coordinator->state()->toasts.front().message.messageKey,
              QStringLiteral("historyAudioDeletionFailedMessage"));
  }
  stop();
  EXPECT_TRUE(stored().isEmpty());

  start();
  waitForTheSweep([&] { return !QFile::exists(meeting); });
  EXPECT_TRUE(coordinator->state()->history.isEmpty());
  EXPECT_TRUE(stored().isEmpty());
}

}  // namespace
}  // namespace orvane::test
