// A recording the machine ends is ended, said and kept, through the whole program as a user has
// it (bin/Orvane on a private X server with a window manager, D-Bus with a keyring, PulseAudio
// fed through a pipe source, the service double): the sound server killed during a dictation
// and a meeting, no input and then one, quits during recordings. The trials on a file system
// that fills and on a folder that may not be written mount one (root only) and are run by hand:
//   --gtest_also_run_disabled_tests --gtest_filter='*Trial*'
#include <signal.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>

#include "core/src/history/history_record.h"
#include "tests/e2e/road_fixture.h"
#include "tests/e2e/road_harness.h"
#include "tests/e2e/seeded_home.h"
#include "tests/e2e/wav_samples.h"
#include "tests/support/audio_markers.h"
#include "tests/support/run_task.h"

namespace orvane::test::e2e {
namespace {

using testing::pollUntil;

constexpr qint64 kSamplesPerSecond = 16000;
// The one write of the feeder that may not have reached the pipe source when a quit is sent.
constexpr qint64 kFeederBlockSamples = 160;
// Everything heard up to a quit is kept within this.
constexpr double kQuitReachSeconds = 0.1;
// When the sound server dies: into a dictation, and into a meeting (past the five seconds a
// meeting must have to be kept).
constexpr qint64 kDictationLossMs = 2500;
constexpr qint64 kMeetingLossMs = 7000;
// How long a quit trial records.
constexpr qint64 kQuitDictationMs = 3000;
constexpr qint64 kQuitMeetingMs = 6000;

double seconds(qint64 samples) {
  return double(samples) / kSamplesPerSecond;
}

class RecordingFaultsTest : public RoadFixture {
 protected:
  // The program of `setup`, ready for the shortcut keys; `beforeStart` prepares its home.
  void launch(RoadSetup setup, const std::function<void(RoadHarness&)>& beforeStart = {}) {
    prepareHarness(std::move(setup));
    if (HasFatalFailure() || IsSkipped())
      return;
    if (beforeStart)
      beforeStart(*harness);
    if (HasFatalFailure())
      return;
    const std::optional<QString> failure = harness->startReadyForKeys();
    ASSERT_EQ(failure, std::nullopt) << failure->toStdString();
  }
  // A dictation or a meeting started by its shortcut, with the person speaking into it; the
  // time since the press.
  QElapsedTimer recordSpeech(bool meeting) {
    QElapsedTimer recording;
    if (meeting)
      harness->chord(kMeetingModifier, kMeetingKey);
    else
      harness->tap(kDictationKey);
    recording.start();
    EXPECT_TRUE(harness->waitForOverlayShown()) << harness->log().toStdString();
    EXPECT_TRUE(harness->speak());
    return recording;
  }
  void waitFor(qint64 ms) {
    QElapsedTimer since;
    since.start();
    pollUntil([&] { return since.hasExpired(ms); });
  }
  // What the program logged since `from` bytes.
  QByteArray logSince(qsizetype from) { return harness->log().mid(from); }
};

// ---- the sound server dies ----

struct LossRow {
  const char* name;
  bool meeting;
  const char* language;
};

void PrintTo(const LossRow& row, std::ostream* out) {
  *out << row.name;
}

class ServerLossTest : public RecordingFaultsTest, public ::testing::WithParamInterface<LossRow> {};

// The sound server is killed while the person speaks: the recording ends at once (no
// "listening" into nothing, no timer counting on), what was recorded is kept as long as its
// audio, and the person is told.
TEST_P(ServerLossTest, EndsTheRecordingKeepsWhatWasSaidAndSaysWhy) {
  const LossRow& row = GetParam();
  RoadSetup setup;
  setup.language = QString::fromLatin1(row.language);
  launch(setup);
  if (HasFatalFailure() || IsSkipped())
    return;
  const QElapsedTimer recording = recordSpeech(row.meeting);
  ASSERT_FALSE(HasFailure());
  const qint64 lossAfterMs = row.meeting ? kMeetingLossMs : kDictationLossMs;
  pollUntil([&] { return recording.hasExpired(lossAfterMs); });
  const qsizetype logAtLoss = harness->log().size();
  ASSERT_TRUE(harness->killSoundServer());
  const qint64 killedAtMs = recording.elapsed();
  // What the capsule says once the program heard of it.
  EXPECT_TRUE(pollUntil([&] {
    return logSince(logAtLoss).contains("recording ended by the capture");
  })) << logSince(logAtLoss).toStdString();
  harness->screenshot(QStringLiteral("recording-faults-%1-capsule").arg(row.name), false);

  // Kept without another tap.
  ASSERT_TRUE(pollUntil([&] { return harness->history().size() == 1; }))
      << harness->log().toStdString();
  const qint64 keptAfterMs = recording.elapsed() - killedAtMs;
  harness->screenshot(QStringLiteral("recording-faults-%1-told").arg(row.name), false);
  const HistoryRecord record = harness->history().first();
  const std::optional<std::vector<short>> samples = wavSamples(record.audioFilePath);
  ASSERT_TRUE(samples);
  std::printf(
      "[ loss ] %s: server killed %.2f s in, record %.2f s after; audio %.2f s, record says "
      "%.2f s, status %s\n",
      row.name, killedAtMs / 1000.0, keptAfterMs / 1000.0, seconds(qint64(samples->size())),
      record.audioDurationSeconds, qPrintable(toWireName(record.meetingTranscriptionStatus)));
  EXPECT_EQ(record.mode, row.meeting ? RecordingMode::multiSpeaker : RecordingMode::singleSpeaker);
  EXPECT_NEAR(record.audioDurationSeconds, seconds(qint64(samples->size())), 0.1);
  // The meeting's record view and the main window show it once the window is opened.
  ASSERT_TRUE(harness->reopen());
  ASSERT_TRUE(harness->shownMainWindow());
  harness->screenshot(QStringLiteral("recording-faults-%1-window").arg(row.name));
  EXPECT_EQ(harness->terminate(), 0);
}

INSTANTIATE_TEST_SUITE_P(Losses, ServerLossTest,
                         ::testing::Values(LossRow{"dictation_en", false, "en"},
                                           LossRow{"dictation_zh", false, "zh-Hans"},
                                           LossRow{"meeting_en", true, "en"},
                                           LossRow{"meeting_zh", true, "zh-Hans"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- no input, then one ----

class NoInputTest : public RecordingFaultsTest,
                    public ::testing::WithParamInterface<const char*> {};

// Every module that gives the server an input goes: a press says that no microphone was found
// (there is no permission to ask for). Speakers that come back give a monitor of what the
// computer plays, which is no microphone: a press says the same and records nothing. Once a
// microphone is there again, the very first press records.
TEST_P(NoInputTest, SaysNoMicrophoneAndTheFirstPressAfterOneAppearsRecords) {
  RoadSetup setup;
  setup.language = QString::fromLatin1(GetParam());
  launch(setup);
  if (HasFatalFailure() || IsSkipped())
    return;
  const std::optional<QByteArray> modules = harness->pactl({"list", "short", "modules"});
  ASSERT_TRUE(modules);
  for (const QByteArray& line : modules->split('\n')) {
    if (line.contains("module-pipe-source") || line.contains("module-null-sink")) {
      ASSERT_TRUE(harness->pactl({"unload-module", QString::fromUtf8(line.split('\t').first())}));
    }
  }
  ASSERT_TRUE(pollUntil([&] {
    const std::optional<QByteArray> sources = harness->pactl({"list", "short", "sources"});
    return sources && sources->trimmed().isEmpty();
  }));
  const qsizetype logBefore = harness->log().size();
  harness->tap(kDictationKey);
  ASSERT_TRUE(harness->waitForOverlayShown()) << harness->log().toStdString();
  harness->screenshot(QStringLiteral("recording-faults-no-input-%1").arg(GetParam()));
  waitFor(1000);
  EXPECT_TRUE(harness->recordings().isEmpty());
  // Said as a missing microphone, not as a permission to give.
  EXPECT_TRUE(pollUntil([&] {
    return logSince(logBefore).contains("overlay shows a failure: uiNoMicrophoneFound");
  })) << logSince(logBefore).toStdString();

  // The speakers come back: the server's only source is their monitor.
  ASSERT_TRUE(harness->pactl({"load-module", "module-null-sink", "sink_name=orvane_test_sink"}));
  ASSERT_TRUE(harness->waitForOverlayHidden());
  const qsizetype logAtSpeakers = harness->log().size();
  harness->tap(kDictationKey);
  EXPECT_TRUE(pollUntil([&] {
    const QByteArray told = logSince(logAtSpeakers);
    return told.contains("overlay shows a failure: uiNoMicrophoneFound") ||
           told.contains("overlay shows a failure: errorNoMicrophone");
  })) << logSince(logAtSpeakers).toStdString();
  EXPECT_TRUE(harness->recordings().isEmpty());

  // A microphone appears.
  ASSERT_TRUE(harness->addMicrophone(QStringLiteral("Desk Microphone")));
  ASSERT_TRUE(harness->waitForOverlayHidden());
  const qsizetype logAtInput = harness->log().size();
  harness->tap(kDictationKey);
  ASSERT_TRUE(pollUntil([&] { return !harness->recordings().isEmpty(); }))
      << logSince(logAtInput).toStdString();
  harness->screenshot(QStringLiteral("recording-faults-input-back-%1").arg(GetParam()), false);
  waitFor(1000);
  harness->tap(kDictationKey);
  EXPECT_FALSE(logSince(logAtInput).contains("VoiceInput start failed"))
      << logSince(logAtInput).toStdString();
  EXPECT_EQ(harness->terminate(), 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, NoInputTest, ::testing::Values("en", "zh-Hans"),
                         [](const auto& info) {
                           return std::string(info.param[0] == 'e' ? "en" : "zh");
                         });

// ---- a quit during a recording ----

struct QuitRow {
  const char* name;
  bool meeting;
  qint64 recordMs;
};

void PrintTo(const QuitRow& row, std::ostream* out) {
  *out << row.name;
}

class QuitReachTest : public RecordingFaultsTest, public ::testing::WithParamInterface<QuitRow> {};

// The system asks the program to quit while the person speaks: the recording keeps everything
// the microphone heard up to the quit, and its record gives the recording's own length.
TEST_P(QuitReachTest, KeepsEverythingHeardUpToTheQuit) {
  const QuitRow& row = GetParam();
  RoadSetup setup;
  setup.microphoneMarkers = true;
  launch(setup);
  if (HasFatalFailure() || IsSkipped())
    return;
  const qint64 firstTap = harness->microphonePosition();
  if (row.meeting)
    harness->chord(kMeetingModifier, kMeetingKey);
  else
    harness->tap(kDictationKey);
  ASSERT_TRUE(harness->waitForOverlayShown()) << harness->log().toStdString();
  waitFor(row.recordMs);
  const qint64 quitAt = harness->microphonePosition();
  EXPECT_EQ(harness->terminate(), 0);

  const QList<HistoryRecord> history = harness->history();
  ASSERT_EQ(history.size(), 1) << harness->log().toStdString();
  const HistoryRecord& kept = history.first();
  const std::optional<std::vector<short>> samples = wavSamples(kept.audioFilePath);
  ASSERT_TRUE(samples);
  const std::optional<MarkerSpan> span = markerSpan(*samples, firstTap / 2, quitAt / 2);
  ASSERT_TRUE(span);
  const double endFromQuit = seconds(span->endSample - quitAt / 2);
  std::printf("[ quit ] %s: ends %+.3f s from the quit; file %.3f s, record says %.3f s\n",
              row.name, endFromQuit, seconds(qint64(samples->size())), kept.audioDurationSeconds);
  EXPECT_GE(endFromQuit, -kQuitReachSeconds - seconds(kFeederBlockSamples));
  EXPECT_NEAR(kept.audioDurationSeconds, seconds(qint64(samples->size())), 0.05);
}

INSTANTIATE_TEST_SUITE_P(Quits, QuitReachTest,
                         ::testing::Values(QuitRow{"dictation", false, kQuitDictationMs},
                                           QuitRow{"meeting", true, kQuitMeetingMs}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- a file system that fills, a folder that may not be written (mounted: root only) ----

struct FillRow {
  const char* name;
  bool meeting;
  const char* language;
  // What is left free on the file system when the recording starts.
  qint64 freeBytes;
};

void PrintTo(const FillRow& row, std::ostream* out) {
  *out << row.name;
}

class FullDiskTrial : public RecordingFaultsTest, public ::testing::WithParamInterface<FillRow> {};

// The program's data folder is a small file system that fills while the person speaks: the
// recording stops, what fit is kept, the person reads that the disk is full (and that the
// history is not saved), and once space is freed the history is written without another step.
TEST_P(FullDiskTrial, DISABLED_TrialAFileSystemThatFills) {
  const FillRow& row = GetParam();
  RoadSetup setup;
  setup.language = QString::fromLatin1(row.language);
  std::unique_ptr<Mounted> mounted;
  QString filler;
  launch(setup, [&](RoadHarness& h) {
    const QString data = QFileInfo(h.dataFolder()).absolutePath();
    ASSERT_TRUE(QDir().mkpath(data));
    ASSERT_TRUE(mount({"-t", "tmpfs", "-o", "size=1m", "tmpfs", data})) << "needs root";
    mounted = std::make_unique<Mounted>(data);
    // Some seconds of a recording left.
    filler = QDir(data).filePath(QStringLiteral("filler"));
    QFile file(filler);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1024 * 1024 - row.freeBytes, 'f'));
  });
  if (HasFatalFailure() || IsSkipped())
    return;
  const QElapsedTimer recording = recordSpeech(row.meeting);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(pollUntil([&] { return harness->log().contains("recording ended by the capture"); }))
      << harness->log().toStdString();
  const qint64 endedAtMs = recording.elapsed();
  harness->screenshot(QStringLiteral("recording-faults-full-%1-capsule").arg(row.name), false);
  waitFor(3000);
  ASSERT_TRUE(harness->reopen());
  ASSERT_TRUE(harness->shownMainWindow());
  harness->screenshot(QStringLiteral("recording-faults-full-%1-window").arg(row.name));
  const QList<HistoryRecord> before = harness->history();

  // Space is freed: what is pending is written by itself.
  ASSERT_TRUE(QFile::remove(filler));
  ASSERT_TRUE(pollUntil([&] { return !harness->history().isEmpty(); }, 30'000))
      << harness->log().toStdString();
  harness->screenshot(QStringLiteral("recording-faults-full-%1-saved").arg(row.name));
  const HistoryRecord record = harness->history().first();
  const std::optional<std::vector<short>> samples = wavSamples(record.audioFilePath);
  ASSERT_TRUE(samples);
  std::printf(
      "[ full ] %s: recording ended %.2f s in; %lld record(s) on disk before space was freed; "
      "audio %.2f s, record says %.2f s\n",
      row.name, endedAtMs / 1000.0, static_cast<long long>(before.size()),
      seconds(qint64(samples->size())), record.audioDurationSeconds);
  EXPECT_NEAR(record.audioDurationSeconds, seconds(qint64(samples->size())), 0.1);
  EXPECT_EQ(harness->terminate(), 0);
}

INSTANTIATE_TEST_SUITE_P(Fills, FullDiskTrial,
                         ::testing::Values(FillRow{"dictation_en", false, "en", 150 * 1024},
                                           FillRow{"dictation_zh", false, "zh-Hans", 150 * 1024},
                                           FillRow{"meeting_en", true, "en", 300 * 1024},
                                           FillRow{"meeting_zh", true, "zh-Hans", 300 * 1024}),
                         [](const auto& info) { return std::string(info.param.name); });

class ReadOnlyTrial : public RecordingFaultsTest,
                      public ::testing::WithParamInterface<const char*> {};

// The recordings folder is a read-only file system: a press says that Orvane cannot write to
// that folder, in the person's words, and starts nothing.
TEST_P(ReadOnlyTrial, DISABLED_TrialAReadOnlyRecordingsFolder) {
  RoadSetup setup;
  setup.language = QString::fromLatin1(GetParam());
  std::unique_ptr<Mounted> mounted;
  launch(setup, [&](RoadHarness& h) {
    const QString folder = h.recordingsFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(mount({"--bind", folder, folder})) << "needs root";
    mounted = std::make_unique<Mounted>(folder);
    ASSERT_TRUE(mount({"-o", "remount,bind,ro", folder}));
  });
  if (HasFatalFailure() || IsSkipped())
    return;
  const qsizetype logBefore = harness->log().size();
  harness->tap(kDictationKey);
  ASSERT_TRUE(harness->waitForOverlayShown()) << harness->log().toStdString();
  harness->screenshot(QStringLiteral("recording-faults-read-only-%1-capsule").arg(GetParam()));
  ASSERT_TRUE(pollUntil([&] { return logSince(logBefore).contains("start failed"); }));
  std::printf("[ read-only ] %s: %s\n", GetParam(),
              logSince(logBefore).trimmed().split('\n').last().constData());
  EXPECT_TRUE(harness->history().isEmpty());
  EXPECT_EQ(harness->terminate(), 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, ReadOnlyTrial, ::testing::Values("en", "zh-Hans"),
                         [](const auto& info) {
                           return std::string(info.param[0] == 'e' ? "en" : "zh");
                         });

}  // namespace
}  // namespace orvane::test::e2e
