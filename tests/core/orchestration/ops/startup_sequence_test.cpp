/*
 * Starts a coordinator with real history, vocabulary, permission and retention parts over a
 * temporary application folder, and checks what the start makes of the files there. The fixture's
 * SetUp puts the recordings, an upload leftover and the vocabulary on disk but only encodes the
 * history, so each test chooses the content of history.json before it builds and starts the
 * coordinator. File sweeps can outlast the start, so the tests wait for files to vanish before
 * they check which ones stayed. File ages and permission polling follow the fake clock and
 * scheduler.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/src/history/history_store.h"
#include "core/src/history/vocabulary_store.h"
#include "core/src/orchestration/default_first_run_controller.h"
#include "core/src/orchestration/default_history_controller.h"
#include "core/src/orchestration/default_permissions_controller.h"
#include "core/src/orchestration/file_recording_retention.h"
#include "core/src/orchestration/orvane_coordinator.h"
#include "core/src/settings/memory_settings_store.h"
#include "tests/core/orchestration/ops/store_backed_collaborators.h"
#include "tests/support/captured_log.h"
#include "tests/support/fake_app_paths.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_coordinator_collaborators.h"
#include "tests/support/fake_coordinator_session.h"
#include "tests/support/fake_overlay_port.h"
#include "tests/support/fake_permissions.h"
#include "tests/support/fake_reminder_port.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/fake_text_delivery.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"
#include "tests/support/stored_history.h"
#include "tests/support/wait_until.h"

namespace orvane::test {
namespace {

using namespace std::chrono_literals;

class StartupSequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(paths.isValid());
    runTask(paths.ensureDirectories());
    // A meeting whose first transcription a crash interrupted (no transcript yet), with its
    // recording.
    meetingAudio =
        write(paths.recordingsDir() + QStringLiteral("/multiSpeaker-1700000000000.wav"), 24h * 30);
    HistoryRecord meeting;
    meeting.createdAt = clock.now() - 24h * 30;
    meeting.mode = RecordingMode::multiSpeaker;
    // No run is working on this meeting, yet its record says one is: the state a killed run
    // leaves, which the start has to turn into failed.
    meeting.meetingTranscriptionStatus = MeetingTranscriptionStatus::transcribing;
    meeting.audioFilePath = meetingAudio;
    historyBytes = HistoryStore::encode({meeting});
    // A dictation an earlier run left behind, and a stale upload leftover.
    strayDictation =
        write(paths.recordingsDir() + QStringLiteral("/singleSpeaker-1700000000001.wav"), 2h);
    staleUpload = write(paths.collectionTempDir() + QStringLiteral("/upload.flac"), 2h);
    QFile vocabulary(paths.appDataDir() + QStringLiteral("/vocabulary.json"));
    ASSERT_TRUE(vocabulary.open(QIODevice::WriteOnly));
    vocabulary.write(
        VocabularyStore::encode({VocabularyTerm(QStringLiteral("Orvane"), clock.now())}));
  }

  // Makes a four-byte file whose modification time lies `age` before the fake clock's now, so an
  // age of 2h gives a file two hours old to whatever reads that clock. The checks are EXPECT
  // because gtest's ASSERT macros cannot be used in a function that returns a value.
  QString write(const QString& path, std::chrono::seconds age) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("RIFF");
    // Buffered bytes that reached the disk only at the close would set the modification time anew
    // and undo the age given below.
    file.flush();
    EXPECT_TRUE(file.setFileTime(toDateTime(clock.now() - age), QFileDevice::FileModificationTime));
    return path;
  }

  // Opening for writing alone empties an earlier file, and the close at the end of the scope puts
  // the bytes on disk before the coordinator is built.
  void writeHistory(const QByteArray& bytes) {
    QFile file(paths.appDataDir() + QStringLiteral("/history.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  // Sets the permissions and the session's answer before the coordinator exists, so its start
  // already finds them. The session has to be set up before the move, which leaves `ownedSession`
  // null.
  void build() {
    collaborators = std::make_unique<StoreBackedCollaborators>(scheduler, clock, paths);
    collaborators->permissionsPort.current.microphone = PermissionStatus::authorized;
    collaborators->permissionsPort.current.inputInjection = PermissionStatus::authorized;
    auto ownedSession = std::make_unique<FakeCoordinatorSession>(collaborators->fakes.log);
    ownedSession->restoreSignsIn = true;
    coordinator = storeBackedCoordinator(*collaborators, clock, scheduler, settings, overlayPort,
                                         textDelivery, paths, std::move(ownedSession));
  }

  // Comes before the clock, which is built on it. The coordinator is declared after everything it
  // is given, so it is destroyed before any of that.
  FakeScheduler scheduler;
  FakeClock clock{scheduler};
  FakeAppPaths paths;
  MemorySettingsStore settings;
  FakeOverlayPort overlayPort;
  FakeTextDelivery textDelivery;
  std::unique_ptr<StoreBackedCollaborators> collaborators;
  std::unique_ptr<OrvaneCoordinator> coordinator;
  QString meetingAudio;
  QString strayDictation;
  QString staleUpload;
  QByteArray historyBytes;
};

TEST_F(StartupSequenceTest, StartLoadsRepairsDecidesAndSweeps) {
  writeHistory(historyBytes);
  build();
  runTask(coordinator->start());
  const OrvaneCoordinatorState& state = *coordinator->state();

  // History loaded and the interrupted meeting repaired, in memory and on disk.
  ASSERT_EQ(state.history.size(), 1);
  EXPECT_EQ(state.history.get().front().meetingTranscriptionStatus,
            MeetingTranscriptionStatus::failed);
  // Read with no wait in between: the repaired record has to be on disk by the time the start
  // completes, not just at the quit.
  const QList<HistoryRecord> stored =
      test::storedHistory(paths.appDataDir() + QStringLiteral("/history.json"));
  ASSERT_FALSE(stored.isEmpty());
  EXPECT_EQ(stored.front().meetingTranscriptionStatus, MeetingTranscriptionStatus::failed);
  EXPECT_EQ(state.vocabulary.get().front().term, QStringLiteral("Orvane"));
  EXPECT_EQ(state.permissions.microphone, PermissionStatus::authorized);
  // Follows from `restoreSignsIn`, set in build().
  EXPECT_TRUE(state.signedIn);

  // Signed in, onboarding never completed: onboarding from its start, permissions polled.
  EXPECT_TRUE(state.firstRun.showOnboarding);
  EXPECT_FALSE(state.firstRun.onboardingStartsAtPermissions);
  EXPECT_FALSE(state.firstRun.showLogin);
  // The start may read the permissions itself, so only the difference counts. With 3 reads here,
  // 600 ms must bring it to 4.
  const int reads = collaborators->permissionsPort.snapshotCalls;
  scheduler.advance(Millis(600));
  EXPECT_EQ(collaborators->permissionsPort.snapshotCalls, reads + 1);
  coordinator->preferences().completeOnboarding();
  // Twice the time that brought a read before: polling that had gone on would show up as a further
  // one.
  scheduler.advance(Millis(1200));
  EXPECT_EQ(collaborators->permissionsPort.snapshotCalls, reads + 1);

  // The sweeps run in the background: the stray dictation and the stale upload go; the
  // referenced meeting recording stays.
  runTask(waitUntil([&] { return !QFile::exists(strayDictation) && !QFile::exists(staleUpload); }));
  // This recording is 30 days old and the deleted dictation two hours, so it is not its age that
  // spares it but the record naming it.
  EXPECT_TRUE(QFile::exists(meetingAudio));

  runTask(coordinator->shutdown());
  runTask(coordinator->dispose());
}

TEST_F(StartupSequenceTest, AnUnreadableHistorySkipsTheRecordingSweep) {
  // JSON that breaks off after a key, so it cannot be parsed. Without the records nothing tells a
  // recording in use from a stray one, which is why both recordings have to stay.
  writeHistory("{\"damaged\": ");
  build();
  // Set up before the start so that the lines written during it are captured.
  CapturedLog log(LogLevel::info);
  runTask(coordinator->start());
  EXPECT_TRUE(coordinator->state()->history.isEmpty());
  // The temporary folders are still swept; the recordings are not.
  runTask(waitUntil([&] { return !QFile::exists(staleUpload); }));
  EXPECT_TRUE(QFile::exists(strayDictation));
  EXPECT_TRUE(QFile::exists(meetingAudio));
  const QString skipped = QStringLiteral(
      "[INFO] orvane.orchestration: Lumeth RecordingSweep skipped: the history could not be "
      "read at this start");
  // The list is searched for a whole line, so level, category and text all have to match exactly.
  runTask(waitUntil([&] { return log.lines().contains(skipped); }));
  EXPECT_TRUE(log.lines().contains(skipped)) << log.lines().join(u'\n').toStdString();

  // The first run is decided without the history: signed in and never onboarded, onboarding
  // shows from its start.
  EXPECT_TRUE(coordinator->state()->firstRun.showOnboarding);
  EXPECT_FALSE(coordinator->state()->firstRun.onboardingStartsAtPermissions);
  EXPECT_FALSE(coordinator->state()->firstRun.showLogin);
  runTask(coordinator->shutdown());
  runTask(coordinator->dispose());
}

}  // namespace
}  // namespace orvane::test
