// A dictation whose recognition fails keeps what the person said: its recording and a history
// record that says why, readable as every record is, which can be transcribed again. Silence
// and a cancel still leave nothing.
#include "tests/core/voice/session/dictation_fixture.h"

#include "core/src/history/stored_message.h"
#include "core/src/history/vocabulary_term.h"
#include "core/src/ports/speech_recognition_exception.h"
#include "core/src/voice/voice_input_texts.h"
#include "tests/support/failure_of.h"

namespace orvane {
namespace {

// The service's faults, each set up before the dictation. A stalled service is noticed only
// when the run's waits run out: `stalls` lets virtual time pass until the run ends.
struct FaultCase {
  const char* name;
  std::function<void(test::LoopbackService&)> arrange;
  bool stalls = false;
};

void PrintTo(const FaultCase& row, std::ostream* out) {
  *out << row.name;
}

// A stream that answers its start (or refuses it) and acknowledges the audio, then does
// `onFinish` when the client finishes.
void streamThat(test::LoopbackService& service, std::function<void(test::WebSocketPeer&)> onFinish,
                bool ready = true) {
  service.acceptWebSockets(kStreamPath, [onFinish, ready](test::WebSocketPeer& peer) {
    peer.onBinary = [](test::WebSocketPeer& self, const QByteArray&) {
      self.sendText(test::voice_pcm_double::ack(self.binaryBytes()));
    };
    peer.onText = [onFinish, ready](test::WebSocketPeer& self, const QString& text) {
      const auto object = nlohmann::json::parse(text.toStdString(), nullptr, false);
      const std::string type = object.is_object() ? object.value("type", "") : "";
      if (type == "start")
        self.sendText(ready ? test::voice_pcm_double::ready()
                            : test::voice_pcm_double::error(500, QStringLiteral("internal")));
      else if (type == "finish" && onFinish)
        onFinish(self);
    };
  });
}

class FailedDictationTest : public DictationTest,
                            public ::testing::WithParamInterface<FaultCase> {};
class StreamBreakTest : public DictationTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FailedDictationTest, KeepsTheRecordingAndAFailedRecord) {
  GetParam().arrange(service);
  const auto mic = record(2s);
  session->stop();
  scheduler.advance(350ms);
  if (GetParam().stalls) {
    runTask(test::waitUntil([&] {
      if (!session->isRunInProgress())
        return true;
      scheduler.advance(1s);
      return false;
    }));
  }
  runTask(session->runFinished());

  EXPECT_EQ(session->lastOutcome(), VoiceInputRunOutcome::failed);
  EXPECT_TRUE(std::holds_alternative<OverlayFailed>(host.overlay));
  EXPECT_TRUE(delivery.pasted.isEmpty());
  EXPECT_TRUE(discarded.isEmpty());
  EXPECT_TRUE(QFileInfo::exists(mic->path()));
  // The history file, read back by the store's own reader.
  const QList<HistoryRecord> kept = runTask(history.load());
  ASSERT_EQ(kept.size(), 1);
  EXPECT_EQ(kept[0].mode, RecordingMode::singleSpeaker);
  EXPECT_EQ(kept[0].audioFilePath, mic->path());
  EXPECT_DOUBLE_EQ(kept[0].audioDurationSeconds, 2.0);
  EXPECT_EQ(kept[0].meetingTranscriptionStatus, MeetingTranscriptionStatus::failed);
  EXPECT_TRUE(kept[0].rawTranscript.isEmpty());
  EXPECT_TRUE(kept[0].optimizedText.isEmpty());
  EXPECT_EQ(diagnosticsFile()[0]["succeeded"], false);
  // The reason kept is the one the overlay said, arguments and all.
  const LocalizedMessage shown = std::get<OverlayFailed>(host.overlay).message;
  const QString& reason = kept[0].meetingTranscriptionError;
  EXPECT_FALSE(reason.isEmpty());
  if (!shown.args.isEmpty()) {
    EXPECT_EQ(parseStoredMessage(reason), shown);
  }
}

INSTANTIATE_TEST_SUITE_P(
    NetworkFaults, FailedDictationTest,
    ::testing::Values(
        FaultCase{"stream_refused_with_500",
                  [](test::LoopbackService& service) { streamThat(service, {}, false); }},
        FaultCase{"stream_dropped",
                  [](test::LoopbackService& service) {
                    streamThat(service, [](test::WebSocketPeer& peer) { peer.drop(); });
                  }},
        FaultCase{"final_answer_never_comes",
                  [](test::LoopbackService& service) { streamThat(service, {}); }, true},
        FaultCase{"batch_upload_500",
                  [](test::LoopbackService& service) {
                    service.respondJson("GET", kCapabilitiesPath, 200, kBatch);
                    service.respondJson("POST", kTranscriptionsPath, 500,
                                        R"({"error": {"code": "internal_error"}})");
                  }}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// The cloud stream breaks while the person still speaks: the overlay says so at once, and that
// the recording goes on and is kept; stopping keeps it as a failed dictation.
TEST_P(StreamBreakTest, IsSaidAtOnceAndTheRecordingIsKept) {
  GetParam().arrange(service);
  const auto mic = record(2s);
  runTask(test::waitUntil([&] { return host.error.has_value(); }));

  EXPECT_EQ(host.mode, RecordingMode::singleSpeaker) << "recording goes on";
  EXPECT_EQ(host.overlay,
            OverlayState(OverlayListening{RecordingMode::singleSpeaker,
                                          LocalizedMessage::keyed(QString::fromLatin1(
                                              DefaultVoiceInputSession::kStreamLostNotice))}));
  EXPECT_TRUE(host.preview.isEmpty());

  EXPECT_EQ(stopAndFinish(), VoiceInputRunOutcome::failed);
  EXPECT_TRUE(std::holds_alternative<OverlayFailed>(host.overlay));
  EXPECT_TRUE(QFileInfo::exists(mic->path()));
  const QList<HistoryRecord> kept = runTask(history.load());
  ASSERT_EQ(kept.size(), 1);
  EXPECT_EQ(kept[0].audioFilePath, mic->path());
}

INSTANTIATE_TEST_SUITE_P(
    Breaks, StreamBreakTest,
    ::testing::Values(
        FaultCase{"dropped_while_speaking",
                  [](test::LoopbackService& service) {
                    service.acceptWebSockets(kStreamPath, [](test::WebSocketPeer& peer) {
                      peer.onText = [](test::WebSocketPeer& self, const QString&) {
                        self.sendText(test::voice_pcm_double::ready());
                      };
                      peer.onBinary = [](test::WebSocketPeer& self, const QByteArray&) {
                        self.drop();
                      };
                    });
                  }},
        FaultCase{"refused_at_start",
                  [](test::LoopbackService& service) { streamThat(service, {}, false); }},
        FaultCase{"cloud_unavailable",
                  [](test::LoopbackService& service) {
                    service.respondJson("GET", kCapabilitiesPath, 200, kUnavailable);
                  }}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// A break that comes after the stop tap leaves the overlay on the processing it shows.
TEST_F(DictationTest, ABreakAfterTheStopTapLeavesTheProcessingOverlay) {
  streamThat(service, [](test::WebSocketPeer& peer) { peer.drop(); });
  record(2s);
  session->stop();
  EXPECT_EQ(host.overlay,
            OverlayState(OverlayProcessing{RecordingMode::singleSpeaker, std::nullopt}));
  scheduler.advance(350ms);
  runTask(session->runFinished());
  EXPECT_TRUE(std::holds_alternative<OverlayFailed>(host.overlay));
}

// The service refuses the device credential at the stream's handshake (a revoked credential):
// the person is asked to sign in again, which they can do, not told to check a network that
// works; and what they said is kept.
TEST_F(DictationTest, ACredentialRefusedAtTheStreamAsksToSignInAgain) {
  service.refuseWebSockets(kStreamPath);
  service.respondJson("GET", kStreamPath, 401,
                      R"({"error": {"code": "unauthenticated", "message": "credential revoked"}})");
  const auto mic = record(2s);
  EXPECT_EQ(stopAndFinish(), VoiceInputRunOutcome::failed);

  ASSERT_TRUE(std::holds_alternative<OverlayFailed>(host.overlay));
  EXPECT_EQ(std::get<OverlayFailed>(host.overlay).message.messageKey,
            QStringLiteral("errorNotSignedIn"));
  EXPECT_EQ(host.error->messageKey, QStringLiteral("errorNotSignedIn"));
  EXPECT_TRUE(QFileInfo::exists(mic->path()));
  EXPECT_EQ(runTask(history.load()).size(), 1);
}

TEST_F(DictationTest, ACancelWhileRecognisingKeepsNothing) {
  streamThat(service, {});
  const auto mic = record(2s);
  session->stop();
  scheduler.advance(350ms);
  // Cancelled while the service holds its answer back.
  runTask(test::waitUntil([&] {
    return !service.webSocketPeers().empty() && service.webSocketPeers()[0]->texts().size() >= 2;
  }));
  runTask(session->cancel());
  runTask(session->runFinished());
  EXPECT_EQ(session->lastOutcome(), VoiceInputRunOutcome::cancelled);
  EXPECT_FALSE(QFileInfo::exists(mic->path()));
  EXPECT_TRUE(runTask(history.load()).isEmpty());
}

TEST_F(DictationTest, AKeptRecordingIsTranscribedAgainThroughTheCloud) {
  service.respondJson("GET", kCapabilitiesPath, 200, kBatch);
  service.respondJson("POST", kTranscriptionsPath, 500, R"({"error": {"code": "internal_error"}})");
  const auto mic = record(2s);
  EXPECT_EQ(stopAndFinish(), VoiceInputRunOutcome::failed);

  service.respondJson("POST", kTranscriptionsPath, 200,
                      R"({"client_request_id": "c1", "transcript": "hello world", "usage":
                      {"provider": "p", "model": "m", "operation": "asr",
                      "billed_unit_type": "second", "billed_units": 2}})");
  service.respondJson("POST", kPolishPath, 200, polishAnswer("Hello, world."));
  RecordingStartFacts facts = writingFacts();
  facts.keyTerms = QStringList{QStringLiteral("Orvane")};

  const SpeechTextEnvelope again = runTask(session->transcribeRecording(mic->path(), facts));

  EXPECT_EQ(again.rawTranscript, QStringLiteral("hello world"));
  EXPECT_EQ(again.optimizedText, QStringLiteral("Hello, world."));
  EXPECT_EQ(requestsTo(kTranscriptionsPath), 2);
  // Nothing of a dictation's run: no paste, no overlay change.
  EXPECT_TRUE(delivery.pasted.isEmpty());
}

TEST_F(DictationTest, AKeptRecordingIsTranscribedAgainOnTheDevice) {
  chooseOnDevice();
  recognizer.fileResults.enqueue(SpeechRecognitionResult{QStringLiteral("hello world")});
  service.respondJson("POST", kPolishPath, 200, polishAnswer("Hello, world."));
  const QString path = QDir(paths.recordingsDir()).filePath(QStringLiteral("kept.wav"));
  ASSERT_TRUE(QDir().mkpath(paths.recordingsDir()));
  ASSERT_TRUE(QFile::copy(test::zephSpeechWav(), path));

  const SpeechTextEnvelope again = runTask(session->transcribeRecording(path, writingFacts()));

  ASSERT_EQ(recognizer.fileRuns.size(), 1);
  EXPECT_EQ(recognizer.fileRuns[0].path, path);
  EXPECT_EQ(again.optimizedText, QStringLiteral("Hello, world."));
}

TEST_F(DictationTest, ASecondFailureIsReportedToTheCaller) {
  chooseOnDevice();
  recognizer.fileResults.failNext(SpeechRecognitionException(SpeechRecognitionFailure::modelMissing,
                                                             QStringLiteral("no model")));
  const QString path = QDir(paths.recordingsDir()).filePath(QStringLiteral("kept.wav"));
  ASSERT_TRUE(QDir().mkpath(paths.recordingsDir()));
  ASSERT_TRUE(QFile::copy(test::zephSpeechWav(), path));

  const auto failure = test::failureOf<SpeechRecognitionException>(
      session->transcribeRecording(path, writingFacts()));

  ASSERT_TRUE(failure);
  EXPECT_EQ(describeVoiceInputError(*failure),
            LocalizedMessage::keyed(QStringLiteral("errorLocalRecognitionUnavailable")));
  EXPECT_TRUE(QFileInfo::exists(path));
}

// The final optimizer is shared: a retry in the writing scene that ends while a dictation into
// a terminal is being recognised must not make that dictation's text polished as prose.
TEST_F(DictationTest, ARetryLeavesTheFinalPolishOfADictationMeanwhileInItsOwnScene) {
  const QByteArray transcript = R"({"client_request_id": "c1", "transcript": "list the files",
      "usage": {"provider": "p", "model": "m", "operation": "asr",
      "billed_unit_type": "second", "billed_units": 2}})";
  service.respondJson("GET", kCapabilitiesPath, 200, kBatch);
  service.hold("POST", kTranscriptionsPath);
  service.respondJson("POST", kPolishPath, 200, polishAnswer("ls"));
  const QString kept = QDir(paths.recordingsDir()).filePath(QStringLiteral("kept.wav"));
  ASSERT_TRUE(QDir().mkpath(paths.recordingsDir()));
  ASSERT_TRUE(QFile::copy(test::zephSpeechWav(), kept));
  RecordingStartFacts terminal = writingFacts();
  const LumethScene shell = SceneCatalog::scene(QStringLiteral("terminal"));
  terminal.scenes = Shared<SceneSelection>::of(SceneSelection{shell, shell, {}});

  // The retry's recognition and then the dictation's wait at the service.
  QCoro::Task<SpeechTextEnvelope> retry = session->transcribeRecording(kept, writingFacts());
  const auto retryUpload = runTask(service.takeHeld());
  record(2s, terminal);
  session->stop();
  scheduler.advance(350ms);
  const auto dictationUpload = runTask(service.takeHeld());

  retryUpload->respondJson(200, transcript);
  runTask(std::move(retry));
  dictationUpload->respondJson(200, transcript);
  runTask(session->runFinished());

  const QList<test::RecordedRequest> polished = service.requestsTo(kPolishPath);
  ASSERT_EQ(polished.size(), 2);
  const auto sceneOf = [](const test::RecordedRequest& request) {
    return nlohmann::json::parse(request.body.toStdString()).value("scene_id", "");
  };
  EXPECT_EQ(sceneOf(polished[0]), "writing");   // the retry's
  EXPECT_EQ(sceneOf(polished[1]), "terminal");  // the dictation's
}

}  // namespace
}  // namespace orvane
