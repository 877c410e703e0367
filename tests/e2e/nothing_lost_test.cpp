// What was said survives the end of the whole program, and what the person let go stays gone:
// bin/Orvane of the build tree on a private X server with a window manager, PulseAudio whose
// microphone the test feeds, D-Bus with an unlocked keyring and the service double, driven
// through its shortcuts and its window; killed (SIGKILL, as a crash or a power cut ends it) or
// quit, then started again over the same home.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "core/src/history/history_store.h"
#include "core/src/util/wav_format.h"
#include "core/src/voice/voice_pcm_protocol.h"
#include "tests/e2e/road_fixture.h"
#include "tests/e2e/road_harness.h"
#include "tests/e2e/road_service.h"
#include "tests/support/private_x_session.h"
#include "tests/support/qt_printers.h"
#include "tests/support/required_service.h"
#include "tests/support/service/voice_pcm_responder.h"
#include "tests/support/ui/program_pointer.h"
#include "tests/support/undeletable_file.h"

namespace orvane::test::e2e {
namespace {

using testing::pollUntil;

// Audio a recording holds when the program is killed: a meeting over its five seconds, past a
// refresh of its header's sizes and some way beyond it; a dictation over its 400 ms.
constexpr qint64 kMeetingAudioBytes = 7 * 32000;
constexpr qint64 kDictationAudioBytes = 32000;
// The meeting's transcription job and its answer.
const QString kJobResultPath =
    QStringLiteral("/api/client/v1/meetings/transcription-jobs/j-e2e/result");

// The "data" size the recording's header declares.
qint64 declaredDataBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return -1;
  const QByteArray header = file.read(kWavHeaderBytes);
  if (header.size() < kWavHeaderBytes)
    return -1;
  return qFromLittleEndian<quint32>(header.constData() + kWavDataSizeOffset);
}

qint64 heldDataBytes(const QString& path) {
  return QFileInfo(path).size() - kWavHeaderBytes;
}

class NothingLostTest : public RoadFixture {
 protected:
  // The one recording of the folder, once it holds `bytes` of audio.
  std::optional<QString> recordingHolding(qint64 bytes) {
    std::optional<QString> found;
    pollUntil([&] {
      const QStringList files = harness->recordings();
      if (files.size() == 1 && heldDataBytes(files.first()) >= bytes)
        found = files.first();
      return found.has_value();
    });
    return found;
  }

  // Starts the program again. A dictation recording of an earlier run, too short to keep, goes
  // in first: the start deletes it in its sweep of the recordings folder, which follows the
  // recovery of what an earlier run left, so once it is gone that recovery is done.
  void restartAndSettle() {
    QDir().mkpath(harness->recordingsFolder());
    const QString marker =
        harness->recordingsFolder() + QStringLiteral("/singleSpeaker-1000000000000.wav");
    QFile file(marker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(buildWavHeader(kRecordingWavFormat, 3200) + QByteArray(3200, '\0'));
    file.flush();
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600),
                                 QFileDevice::FileModificationTime));
    file.close();
    const std::optional<QString> failure = harness->restart();
    ASSERT_EQ(failure, std::nullopt) << failure->toStdString();
    ASSERT_TRUE(harness->waitForShortcuts()) << harness->log().toStdString();
    ASSERT_TRUE(pollUntil([&] { return !QFile::exists(marker); })) << harness->log().toStdString();
  }

  // Kills the program, starts it again, and expects the recording kept as an interrupted record
  // of `mode` with all its audio: one to transcribe again, with a header that declares it all
  // for every reader of the file.
  void killAndExpectKeptAfterRestart(const QString& recording, RecordingMode mode) {
    ASSERT_TRUE(harness->kill());
    const qint64 held = heldDataBytes(recording);
    std::printf("[ killed ] %lld bytes of audio, %lld declared\n", static_cast<long long>(held),
                static_cast<long long>(declaredDataBytes(recording)));
    // Readable as it was left: its header lags behind by a moment at most.
    EXPECT_LT(held - declaredDataBytes(recording),
              static_cast<qint64>(recordingHeaderRefreshBytes(kRecordingWavFormat)));

    restartAndSettle();
    if (HasFatalFailure())
      return;
    ASSERT_TRUE(pollUntil([&] { return harness->history().size() == 1; }))
        << harness->log().toStdString();
    const HistoryRecord kept = harness->history().first();
    EXPECT_EQ(kept.mode, mode);
    EXPECT_EQ(kept.audioFilePath, recording);
    EXPECT_EQ(kept.meetingTranscriptionStatus, MeetingTranscriptionStatus::failed);
    EXPECT_EQ(kept.meetingTranscriptionError,
              QStringLiteral("meetingTranscriptionInterruptedMessage"));
    EXPECT_TRUE(kept.displayText().isEmpty());
    EXPECT_DOUBLE_EQ(kept.audioDurationSeconds, double(held) / 32000.0);
    EXPECT_EQ(declaredDataBytes(recording), held);
    EXPECT_EQ(harness->recordings(), QStringList{recording});
    EXPECT_EQ(harness->terminate(), 0);
  }
};

// Killed seconds into a meeting: the next start finds the recording, reads its whole length
// from the file, and keeps it as an interrupted meeting the person can transcribe again.
TEST_F(NothingLostTest, AMeetingKilledWhileItRecordsIsKeptAsAMeetingToTranscribeAgain) {
  startProgram();
  if (HasFatalFailure() || IsSkipped())
    return;
  harness->chord(kMeetingModifier, kMeetingKey);
  ASSERT_TRUE(harness->waitForOverlayShown()) << harness->log().toStdString();
  ASSERT_TRUE(harness->speak());
  const std::optional<QString> recording = recordingHolding(kMeetingAudioBytes);
  ASSERT_TRUE(recording) << harness->log().toStdString();
  killAndExpectKeptAfterRestart(*recording, RecordingMode::multiSpeaker);
}

// Killed while the person dictates: the dictation comes back as one whose recognition failed,
// with its recording, instead of being deleted at the next start.
TEST_F(NothingLostTest, ADictationKilledWhileItRecordsIsKeptAsAFailedDictation) {
  startProgram();
  if (HasFatalFailure() || IsSkipped())
    return;
  harness->tap(kDictationKey);
  ASSERT_TRUE(harness->waitForOverlayShown()) << harness->log().toStdString();
  ASSERT_TRUE(harness->speak());
  const std::optional<QString> recording = recordingHolding(kDictationAudioBytes);
  ASSERT_TRUE(recording) << harness->log().toStdString();
  killAndExpectKeptAfterRestart(*recording, RecordingMode::singleSpeaker);
}

// Killed after the second tap, while the service is still recognising: the recording is whole,
// and no record was written yet. It comes back as a failed dictation.
TEST_F(NothingLostTest, ADictationKilledWhileItIsRecognisedIsKeptAsAFailedDictation) {
  startProgram();
  if (HasFatalFailure() || IsSkipped())
    return;
  // A service that takes the audio and never gives the final text.
  harness->service().acceptWebSockets(
      QLatin1Char('/') + QLatin1String(voice_pcm::kPath), [](WebSocketPeer& peer) {
        peer.onBinary = [](WebSocketPeer& self, const QByteArray&) {
          self.sendText(voice_pcm_double::ack(self.binaryBytes()));
        };
        peer.onText = [](WebSocketPeer& self, const QString& text) {
          const auto message = nlohmann::json::parse(text.toStdString(), nullptr, false);
          if (message.is_object() && message.value("type", "") == "start")
            self.sendText(voice_pcm_double::ready());
        };
      });
  harness->tap(kDictationKey);
  ASSERT_TRUE(harness->waitForOverlayShown()) << harness->log().toStdString();
  ASSERT_TRUE(harness->speak());
  const std::optional<QString> recording = recordingHolding(kDictationAudioBytes);
  ASSERT_TRUE(recording);
  harness->tap(kDictationKey);
  // The recording has ended once the service was told the audio is complete.
  ASSERT_TRUE(pollUntil([&] {
    for (const auto& peer : harness->service().webSocketPeers())
      for (const QString& text : peer->texts())
        if (text.contains(QStringLiteral("\"finish\"")))
          return true;
    return false;
  })) << harness->log().toStdString();
  ASSERT_TRUE(harness->history().isEmpty());
  killAndExpectKeptAfterRestart(*recording, RecordingMode::singleSpeaker);
}

// The service hears no speech in a meeting: the person is told it was not saved, and it stays
// so after the program is quit and started again.
TEST_F(NothingLostTest, AMeetingDroppedForWantOfSpeechStaysGoneAfterARestart) {
  startProgram();
  if (HasFatalFailure() || IsSkipped())
    return;
  harness->service().respondJson("GET", kJobResultPath, 200,
                                 R"({"job_id": "j-e2e", "transcript": "", "segments": []})");
  harness->chord(kMeetingModifier, kMeetingKey);
  ASSERT_TRUE(harness->waitForOverlayShown()) << harness->log().toStdString();
  ASSERT_TRUE(recordingHolding(kMeetingAudioBytes)) << harness->log().toStdString();
  harness->chord(kMeetingModifier, kMeetingKey);
  ASSERT_TRUE(pollUntil([&] {
    return harness->log().contains("Lumeth MeetingDiscarded reason=no_speech") &&
           harness->history().isEmpty();
  })) << harness->log().toStdString();
  harness->screenshot(QStringLiteral("nothing-lost-no-speech"));
  EXPECT_EQ(harness->terminate(), 0);

  restartAndSettle();
  if (HasFatalFailure())
    return;
  EXPECT_TRUE(harness->history().isEmpty());
  EXPECT_EQ(harness->recordings(), QStringList());
  EXPECT_EQ(harness->terminate(), 0);
}

// A meeting of an earlier run, deleted from the history while its recording cannot be deleted
// (a damaged disk): the record is gone, and it stays gone after a restart, which deletes the
// recording once it can.
TEST_F(NothingLostTest, ADeletedMeetingStaysGoneAfterARestartThoughItsRecordingStayedBehind) {
  ORVANE_REQUIRE_SERVICE(orvane::testing::privateXSession().running,
                         orvane::testing::privateXSession().failure.toStdString());
  RoadSetup setup;
  setup.accessible = true;
  harness = std::make_unique<RoadHarness>(setup);
  RoadHarness* seeded = harness.get();
  const QString missing = seeded->missingService();
  ORVANE_REQUIRE_SERVICE(missing.isEmpty(), missing.toStdString());
  // The meeting as an earlier run left it: its recording in the program's folder of this home,
  // and its record.
  ASSERT_TRUE(QDir().mkpath(seeded->recordingsFolder()));
  HistoryRecord meeting;
  meeting.createdAt = instantFromDateTime(QDateTime::currentDateTimeUtc().addSecs(-7200));
  meeting.mode = RecordingMode::multiSpeaker;
  meeting.audioFilePath = seeded->recordingsFolder() + QStringLiteral("/multiSpeaker-1.wav");
  meeting.audioDurationSeconds = 6.0;
  meeting.rawTranscript = kMeetingTranscript;
  meeting.cleanedTranscript = kMeetingTranscript;
  meeting.meetingTranscriptionStatus = MeetingTranscriptionStatus::completed;
  QFile audio(meeting.audioFilePath);
  ASSERT_TRUE(audio.open(QIODevice::WriteOnly));
  audio.write(buildWavHeader(kRecordingWavFormat, 6 * 32000) + QByteArray(6 * 32000, '\0'));
  audio.close();
  seeded->setHistory(HistoryStore::encode({meeting}));
  const std::optional<QString> failure = seeded->start();
  ASSERT_EQ(failure, std::nullopt) << failure->toStdString();
  ASSERT_TRUE(seeded->waitForShortcuts()) << seeded->log().toStdString();

  const auto window = seeded->shownMainWindow();
  ASSERT_TRUE(window) << seeded->log().toStdString();
  ASSERT_TRUE(orvane::testing::activateWindow(window->id));
  {
    orvane::testing::UndeletableFile held(meeting.audioFilePath);
    ASSERT_TRUE(held.held());
    ASSERT_TRUE(seeded->clickNamed(QStringLiteral("History")));
    ASSERT_TRUE(seeded->clickNamed(QStringLiteral("Delete history record")));
    ASSERT_TRUE(seeded->clickNamed(QStringLiteral("Delete")));
    ASSERT_TRUE(pollUntil([&] { return seeded->history().isEmpty(); }))
        << seeded->log().toStdString();
    seeded->screenshot(QStringLiteral("nothing-lost-deleted"));
    EXPECT_TRUE(QFile::exists(meeting.audioFilePath));
  }
  EXPECT_EQ(seeded->terminate(), 0);

  restartAndSettle();
  if (HasFatalFailure())
    return;
  EXPECT_TRUE(seeded->history().isEmpty());
  EXPECT_FALSE(QFile::exists(meeting.audioFilePath));
  EXPECT_EQ(seeded->terminate(), 0);
}

}  // namespace
}  // namespace orvane::test::e2e
