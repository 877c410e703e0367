// A quit during a dictation keeps what the person said: the recording, stopped where the quit
// found it, and a record that it can be transcribed again from. Only a recording too short or
// empty to hold speech goes, as it would at an ordinary stop.
#include "tests/core/voice/session/dictation_fixture.h"

namespace orvane {
namespace {

const QString kInterrupted = QStringLiteral("meetingTranscriptionInterruptedMessage");

// A stream that is ready and acknowledges the audio, but never sends the final text.
void streamWithoutAnswer(test::LoopbackService& service) {
  service.acceptWebSockets(kStreamPath, [](test::WebSocketPeer& peer) {
    peer.onBinary = [](test::WebSocketPeer& self, const QByteArray&) {
      self.sendText(test::voice_pcm_double::ack(self.binaryBytes()));
    };
    peer.onText = [](test::WebSocketPeer& self, const QString& text) {
      if (text.contains(QStringLiteral("\"start\"")))
        self.sendText(test::voice_pcm_double::ready());
    };
  });
}

class DictationQuitTest : public DictationTest {
 protected:
  void quit() {
    host.shuttingDown = true;
    runTask(session->keepForShutdown());
  }

  // The history file, read back by the store's own reader.
  QList<HistoryRecord> stored() { return runTask(history.load()); }

  void expectKeptAsInterrupted(const QString& path, double seconds) {
    const QList<HistoryRecord> kept = stored();
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].mode, RecordingMode::singleSpeaker);
    EXPECT_EQ(kept[0].audioFilePath, path);
    EXPECT_DOUBLE_EQ(kept[0].audioDurationSeconds, seconds);
    EXPECT_EQ(kept[0].meetingTranscriptionStatus, MeetingTranscriptionStatus::failed);
    EXPECT_EQ(kept[0].meetingTranscriptionError, kInterrupted);
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(discarded.isEmpty());
    EXPECT_TRUE(delivery.pasted.isEmpty());
    EXPECT_EQ(host.recorder, RecorderState(RecorderIdle{}));
    EXPECT_EQ(host.mode, std::nullopt);
    EXPECT_EQ(host.overlay, OverlayState(OverlayHidden{}));
    EXPECT_FALSE(session->isRunInProgress());
  }
};

TEST_F(DictationQuitTest, AQuitWhileRecordingKeepsTheRecordingAndARecordToTranscribeAgain) {
  test::CapturedLog log(LogLevel::info);
  const auto mic = record(3s);

  quit();

  EXPECT_EQ(mic->stopCalls, 1);
  EXPECT_EQ(mic->cancelCalls, 0);
  expectKeptAsInterrupted(mic->path(), 3.0);
  EXPECT_EQ(session->lastOutcome(), VoiceInputRunOutcome::cancelled);
  EXPECT_EQ(log.lines()
                .filter(QStringLiteral("VoiceInputInterrupted reason=shutdown, audio=3.00s"))
                .size(),
            1);
  // Nothing of the run is left to fire later.
  scheduler.advance(60s);
  EXPECT_EQ(stored().size(), 1);
  EXPECT_TRUE(delivery.pasted.isEmpty());
}

TEST_F(DictationQuitTest, AQuitDuringTheStopTailKeepsTheRecording) {
  const auto mic = record(2s);
  session->stop();
  scheduler.advance(100ms);  // the tail still runs

  quit();

  EXPECT_EQ(mic->stopCalls, 1);
  expectKeptAsInterrupted(mic->path(), 2.0);
  scheduler.advance(1s);  // the tail's end finds nothing to stop
  EXPECT_EQ(mic->stopCalls, 1);
}

// A quit while the stopped recording is being recognised cannot wait for the answer: the
// recording is taken from the processing, which neither discards it nor stores it again.
TEST_F(DictationQuitTest, AQuitWhileRecognisingKeepsTheRecording) {
  streamWithoutAnswer(service);
  const auto mic = record(2s);
  session->stop();
  scheduler.advance(350ms);
  // The finish message: recognition runs.
  const auto finished = [&] {
    return !service.webSocketPeers().empty() && service.webSocketPeers()[0]->texts().size() >= 2;
  };
  runTask(test::waitUntil(finished));
  ASSERT_TRUE(finished());

  quit();
  expectKeptAsInterrupted(mic->path(), 2.0);

  // The processing's own end comes later (the service is told the run is cancelled) and
  // leaves the recording to its record.
  const auto told = [&] {
    return service.webSocketPeers()[0]->texts().last().contains(QStringLiteral("cancel"));
  };
  runTask(test::waitUntil(told));
  ASSERT_TRUE(told());
  int passes = 0;
  runTask(test::waitUntil([&] { return ++passes > 20; }));
  scheduler.advance(31s);
  EXPECT_EQ(stored().size(), 1);
  EXPECT_TRUE(QFileInfo::exists(mic->path()));
  EXPECT_TRUE(discarded.isEmpty());
}

// The stop found by the quit ends as an ordinary stop would for a recording that holds no
// speech: it is deleted, and no record is made.
TEST_F(DictationQuitTest, ARecordingTooShortOrEmptyIsDiscarded) {
  struct Case {
    const char* name;
    Duration length;
    std::optional<qint64> frames;
  };
  const Case cases[] = {
      {"too_short", 399ms, std::nullopt},
      {"no_frames", 2s, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    discarded.clear();
    const auto mic = record(c.length);
    mic->stopAnswers.enqueue(
        AudioCaptureStopResult{mic->path(), c.length, AudioFileFormat::wavPcm16Mono16k, c.frames});

    quit();

    EXPECT_EQ(discarded, QStringList{mic->path()});
    EXPECT_FALSE(QFileInfo::exists(mic->path()));
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(host.recorder, RecorderState(RecorderIdle{}));
    host.shuttingDown = false;
  }
}

// A run already saving its record when the quit comes keeps that record: no second one.
TEST_F(DictationQuitTest, ARunSavingItsRecordIsLeftToFinish) {
  service.respondJson("POST", kPolishPath, 200, polishAnswer("Hello, world."));
  const auto mic = record(2s);
  host.saveGate = AsyncLatch();
  session->stop();
  scheduler.advance(350ms);
  runTask(test::waitUntil([&] { return host.saveStarted; }));
  ASSERT_TRUE(host.saveStarted);

  quit();
  host.saveGate->set();
  runTask(test::waitUntil([&] { return !session->isRunInProgress(); }));

  const QList<HistoryRecord> kept = stored();
  ASSERT_EQ(kept.size(), 1);
  EXPECT_EQ(kept[0].optimizedText, QStringLiteral("Hello, world."));
  EXPECT_TRUE(QFileInfo::exists(mic->path()));
  EXPECT_TRUE(delivery.pasted.isEmpty()) << "a quit does not paste";
}

TEST_F(DictationQuitTest, AQuitWithoutADictationDoesNothing) {
  quit();
  EXPECT_TRUE(stored().isEmpty());
  EXPECT_EQ(capture.lastSession(), nullptr);
}

}  // namespace
}  // namespace orvane
