// What an earlier run that was killed left in the application's folders, and what a start makes
// of it: a meeting recording whose record was never written becomes a meeting record that can
// be transcribed again, and the temporary copies of interrupted file writes go.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "core/src/history/history_store.h"
#include "core/src/meeting/meeting_minutes_generation_options.h"
#include "core/src/settings/memory_settings_store.h"
#include "core/src/util/wav_format.h"
#include "tests/core/orchestration/ops/store_backed_collaborators.h"
#include "tests/support/fake_coordinator_session.h"
#include "tests/support/fake_overlay_port.h"
#include "tests/support/fake_text_delivery.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"
#include "tests/support/wait_until.h"

namespace orvane::test {
namespace {

using namespace std::chrono_literals;

class StartupRecoveryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(paths.isValid());
    runTask(paths.ensureDirectories());
  }

  // A recording of `seconds` of silence, last written `age` ago.
  QString recording(const QString& name, double seconds, std::chrono::seconds age) {
    const auto bytes = static_cast<std::uint64_t>(seconds * kRecordingWavFormat.byteRate());
    return file(paths.recordingsDir() + u'/' + name,
                buildWavHeader(kRecordingWavFormat, bytes) + QByteArray(qsizetype(bytes), '\0'),
                age);
  }
  QString file(const QString& path, const QByteArray& bytes, std::chrono::seconds age = 0s) {
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly)) << path.toStdString();
    out.write(bytes);
    out.flush();
    EXPECT_TRUE(out.setFileTime(toDateTime(clock.now() - age), QFileDevice::FileModificationTime));
    return path;
  }

  void start() {
    collaborators = std::make_unique<StoreBackedCollaborators>(scheduler, clock, paths);
    collaborators->fakes.minutesDefaults =
        Shared<MeetingMinutesGenerationOptions>::of(MeetingMinutesGenerationOptions{});
    coordinator = storeBackedCoordinator(
        *collaborators, clock, scheduler, settings, overlayPort, textDelivery, paths,
        std::make_unique<FakeCoordinatorSession>(collaborators->fakes.log));
    runTask(coordinator->start());
  }

  void TearDown() override {
    if (coordinator) {
      runTask(coordinator->shutdown());
      runTask(coordinator->dispose());
    }
  }

  QList<HistoryRecord> stored() const {
    QFile history(paths.appDataDir() + QStringLiteral("/history.json"));
    if (!history.open(QIODevice::ReadOnly))
      return {};
    return HistoryStore::decode(history.readAll());
  }

  FakeScheduler scheduler;
  FakeClock clock{scheduler};
  FakeAppPaths paths;
  MemorySettingsStore settings;
  FakeOverlayPort overlayPort;
  FakeTextDelivery textDelivery;
  std::unique_ptr<StoreBackedCollaborators> collaborators;
  std::unique_ptr<OrvaneCoordinator> coordinator;
};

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
  HistoryRecord existing;
  existing.createdAt = clock.now() - 2h;
  existing.mode = RecordingMode::multiSpeaker;
  existing.audioFilePath = named;
  file(paths.appDataDir() + QStringLiteral("/history.json"), HistoryStore::encode({existing}));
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

}  // namespace
}  // namespace orvane::test
