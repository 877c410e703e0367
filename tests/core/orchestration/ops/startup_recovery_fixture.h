#pragma once

// A real history store, recordings folder and coordinator over temporary folders, started the
// way the program starts: what a start makes of the files an earlier run (or someone else) left.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <functional>
#include <optional>

#include "core/src/history/history_store.h"
#include "core/src/history/released_recordings.h"
#include "core/src/meeting/meeting_minutes_generation_options.h"
#include "core/src/settings/memory_settings_store.h"
#include "core/src/util/wav_format.h"
#include "tests/core/orchestration/ops/store_backed_collaborators.h"
#include "tests/support/fake_coordinator_session.h"
#include "tests/support/fake_overlay_port.h"
#include "tests/support/fake_text_delivery.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"
#include "tests/support/stored_history.h"
#include "tests/support/undeletable_file.h"
#include "tests/support/wait_until.h"

namespace orvane::test {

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
  // A recording holding `seconds` of audio whose header declares only `declared` seconds of
  // it, as a kill leaves a file while it is recorded (0: before its sizes were ever written).
  QString cutOff(const QString& name, double seconds, double declared, std::chrono::seconds age) {
    const auto held = static_cast<std::uint64_t>(seconds * kRecordingWavFormat.byteRate());
    const auto said = static_cast<std::uint64_t>(declared * kRecordingWavFormat.byteRate());
    return file(paths.recordingsDir() + u'/' + name,
                buildWavHeader(kRecordingWavFormat, said) + QByteArray(qsizetype(held), '\1'), age);
  }
  QString file(const QString& path, const QByteArray& bytes,
               std::chrono::seconds age = std::chrono::seconds(0)) {
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly)) << path.toStdString();
    out.write(bytes);
    out.flush();
    EXPECT_TRUE(out.setFileTime(toDateTime(clock.now() - age), QFileDevice::FileModificationTime));
    return path;
  }

  // A meeting's record of the recording at `path`, made `age` ago.
  HistoryRecord meetingOf(const QString& path, std::chrono::seconds age) const {
    HistoryRecord record;
    record.createdAt = clock.now() - age;
    record.mode = RecordingMode::multiSpeaker;
    record.audioFilePath = path;
    return record;
  }
  void storeHistory(const QList<HistoryRecord>& records) {
    file(paths.appDataDir() + QStringLiteral("/history.json"), HistoryStore::encode(records));
  }

  void start() {
    collaborators = std::make_unique<StoreBackedCollaborators>(scheduler, clock, paths);
    collaborators->fakes.minutesDefaults =
        Shared<MeetingMinutesGenerationOptions>::of(MeetingMinutesGenerationOptions{});
    coordinator = storeBackedCoordinator(
        *collaborators, clock, scheduler, settings, overlayPort, textDelivery, paths,
        std::make_unique<FakeCoordinatorSession>(collaborators->fakes.log));
    if (revealFile)
      coordinator->setOnRevealFile(revealFile);
    runTask(coordinator->start());
  }

  void TearDown() override { stop(); }

  void stop() {
    if (coordinator) {
      runTask(coordinator->shutdown());
      runTask(coordinator->dispose());
    }
    coordinator.reset();
    collaborators.reset();
  }

  // The recovery and the sweeps run in the background once the start has published: done once
  // the recordings folder is as `settled` wants it.
  void waitForTheSweep(const std::function<bool()>& settled) { runTask(waitUntil(settled)); }

  // The records as stored, as the next start would load them.
  QList<HistoryRecord> stored() const {
    return storedHistory(paths.appDataDir() + QStringLiteral("/history.json"));
  }

  FakeScheduler scheduler;
  FakeClock clock{scheduler};
  FakeAppPaths paths;
  MemorySettingsStore settings;
  FakeOverlayPort overlayPort;
  FakeTextDelivery textDelivery;
  std::unique_ptr<StoreBackedCollaborators> collaborators;
  std::unique_ptr<OrvaneCoordinator> coordinator;
  // The shell's hook that shows a file in the file manager; none unless a test sets it.
  std::function<QCoro::Task<void>(QString)> revealFile;
};

}  // namespace orvane::test
