// One dictation end to end: a fake microphone playing a WAV fixture as 16-bit PCM, recognition
// by the loopback service's "voice-pcm-v1" stream (or the on-device run over a fake recogniser,
// when the settings choose it), polishing by the loopback service, the real history store and
// diagnostics file in a temporary folder, fake delivery, and virtual time.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include "core/src/api/api_client.h"
#include "core/src/api/api_exception.h"
#include "core/src/api/api_localized_exception.h"
#include "core/src/api/http_polish_client.h"
#include "core/src/history/history_record.h"
#include "core/src/history/history_store.h"
#include "core/src/orchestration/orvane_coordinator_state.h"
#include "core/src/orchestration/scene_selection.h"
#include "core/src/scenes/scene_catalog.h"
#include "core/src/settings/memory_settings_store.h"
#include "core/src/settings/settings_key_registry.h"
#include "core/src/text/server_text_optimization_client.h"
#include "core/src/util/wav_parser.h"
#include "core/src/voice/api_voice_transcription_service.h"
#include "core/src/voice/default_voice_input_session.h"
#include "speech/src/local_voice_recognition_run.h"
#include "speech/src/native_zeph_speech_recognizer.h"
#include "speech/src/zeph_model_files.h"
#include "tests/speech/recognition/fake_zeph_worker.h"
#include "tests/support/captured_log.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_app_paths.h"
#include "tests/support/fake_audio_capture.h"
#include "tests/support/fake_audio_capture_session.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/fake_speech_recognizer.h"
#include "tests/support/fake_text_delivery.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"
#include "tests/support/service/loopback_service.h"
#include "tests/support/service/voice_pcm_responder.h"
#include "tests/support/wait_until.h"
#include "tests/support/zeph_fixtures.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;
using test::runTask;

const QString kPolishPath = QStringLiteral("/api/client/v1/text/polish");
const QString kStreamPath = QStringLiteral("/api/client/v1/voice/transcription-stream");
const QString kCapabilitiesPath = QStringLiteral("/api/client/v1/capabilities");
const QString kTranscriptionsPath = QStringLiteral("/api/client/v1/voice/transcriptions");

QByteArray capabilities(const char* constraints) {
  return QByteArray(R"({"release":"r1","capabilities":[{"id":"voice_transcription",)"
                    R"("status":"available","constraints":)") +
         constraints + "}]}";
}
const QByteArray kStreaming =
    capabilities(R"({"hotwords":true,"streaming":true,"stream_protocol":"voice-pcm-v1"})");
const QByteArray kBatch = capabilities(R"({"hotwords":true,"streaming":false})");
const QByteArray kUnavailable = capabilities(R"({"hotwords":false})");

QCoro::Task<QString> deviceToken() {
  co_return QStringLiteral("device-token");
}

QByteArray polishAnswer(const char* text) {
  return QByteArray(R"({"polished_text": ")") + text + "\"}";
}

// The coordinator as the session sees it, saving results in the real history store.
class Host final : public RecordingHost {
 public:
  Host(HistoryStore& history, test::FakeTextDelivery& delivery)
      : history_(history), delivery_(delivery) {}
  CoordinatorStatePtr state() const override {
    auto state = std::make_shared<OrvaneCoordinatorState>();
    state->recorderState = recorder;
    return state;
  }
  std::optional<RecordingMode> activeRecordingMode() const override { return mode; }
  void setActiveRecordingMode(std::optional<RecordingMode> m) override { mode = m; }
  bool isShuttingDown() const override { return shuttingDown; }
  PermissionState permissionState() const override { return permissions; }
  QCoro::Task<void> refreshPermissions() override {
    if (refreshGate) {
      const AsyncLatch gate = *refreshGate;
      co_await gate.wait();
    }
  }
  void setRecorderState(RecorderState state) override { recorder = state; }
  void showOverlay(OverlayState state) override { overlay = state; }
  void hideOverlay() override { overlay = OverlayHidden{}; }
  void setLivePreviewText(const QString& text) override { preview = text; }
  void setInputLevel(double) override {}
  void setElapsed(Duration) override {}
  void setErrorMessage(std::optional<LocalizedMessage> message) override { error = message; }
  QCoro::Task<Shared<HistoryRecord>> persistVoiceInputResult(Shared<SpeechTextEnvelope> envelope,
                                                             QString audioPath,
                                                             double seconds) override {
    saveStarted = true;
    savedBeforeDelivery = delivery_.pasted.isEmpty() && delivery_.copied.isEmpty();
    if (saveGate) {
      const AsyncLatch gate = *saveGate;
      co_await gate.wait();
    }
    HistoryRecord record;
    record.mode = RecordingMode::singleSpeaker;
    record.rawTranscript = envelope->rawTranscript;
    record.optimizedText = envelope->optimizedText;
    record.audioFilePath = audioPath;
    record.audioDurationSeconds = seconds;
    records.prepend(record);
    co_await history_.save(records);
    co_return Shared<HistoryRecord>::of(record);
  }
  void recordVoiceInputLatencyReport(const QString& line) override { latencyLines << line; }
  void presentToast(ToastItem, std::optional<Millis>) override {}
  void setCloudVoiceAvailability(CloudVoiceAvailability a) override { availability << a; }
  QCoro::Task<void> stopMultiSpeakerRecording() override { co_return; }

  RecorderState recorder = RecorderIdle{};
  std::optional<RecordingMode> mode;
  PermissionState permissions{PermissionStatus::authorized, PermissionStatus::authorized};
  OverlayState overlay = OverlayHidden{};
  QString preview;
  std::optional<LocalizedMessage> error;
  QStringList latencyLines;
  QList<CloudVoiceAvailability> availability;
  QList<HistoryRecord> records;
  bool saveStarted = false;
  bool savedBeforeDelivery = false;
  std::optional<AsyncLatch> saveGate;
  // Holds every permission refresh while set.
  std::optional<AsyncLatch> refreshGate;
  bool shuttingDown = false;

 private:
  HistoryStore& history_;
  test::FakeTextDelivery& delivery_;
};

class DictationTest : public ::testing::Test {
 protected:
  DictationTest() {
    runTask(history.load());  // the store writes only over a file it has read
    service.acceptWebSockets(kStreamPath, [this](test::WebSocketPeer& peer) {
      test::answerVoicePcmAtOnce(peer, finalText);
    });
    service.respondJson("GET", kCapabilitiesPath, 200, kStreaming);
    session = makeSession(optimizer);
  }

  // A session over the fixture's parts, with another final (and streaming) optimizer or
  // on-device recogniser where a test needs one.
  std::unique_ptr<DefaultVoiceInputSession> makeSession(
      TextOptimizationClient& finalOptimizer, TextOptimizationClient* streamingOptimizer = nullptr,
      SpeechRecognizer* onDevice = nullptr) {
    VoiceInputHooks hooks;
    hooks.discardRecording = [this](QString path) { return discard(this, std::move(path)); };
    VoiceInputSessionParts parts{capture,  paths,       clock,   scheduler, finalOptimizer,
                                 delivery, diagnostics, latency, {},        {},
                                 {}};
    parts.choices = [this] { return VoiceInputChoices::fromSettings(settings); };
    parts.startLocalStreaming = &startLocalVoiceRecognition;
    parts.submitServerDiagnostics = [this](VoiceInputServerDiagnostics d) { submitted << d; };
    parts.streamingOptimizer = streamingOptimizer;
    parts.recognizer = onDevice ? onDevice : &recognizer;
    parts.transcription = &cloud;
    return std::make_unique<DefaultVoiceInputSession>(host, std::move(hooks), parts);
  }

  static QCoro::Task<void> discard(DictationTest* self, QString path) {
    self->discarded << path;
    QFile::remove(path);
    co_return;
  }

  void chooseOnDevice() {
    settings.setString(settings_registry::voiceInputAsrProvider.name,
                       QStringLiteral("localZEPHNative"));
  }

  static QByteArray fixturePcm() {
    QFile fixture(test::zephSpeechWav());
    EXPECT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray wav = fixture.readAll();
    const WavInfo info = parseWav(wav);
    return wav.mid(info.dataOffset, info.dataSize);
  }

  static RecordingStartFacts writingFacts(
      VoiceInputPolishLevel level = VoiceInputPolishLevel::high) {
    RecordingStartFacts facts;
    facts.scenes =
        Shared<SceneSelection>::of(SceneSelection{SceneCatalog::scene(QStringLiteral("writing")),
                                                  SceneCatalog::scene(QStringLiteral("writing")),
                                                  {}});
    facts.polishLevel = level;
    return facts;
  }

  // Starts and plays the fixture as the microphone: its PCM in 3,200-byte chunks and the WAV
  // file at the recording path.
  std::shared_ptr<test::FakeAudioCaptureSession> record(
      Duration length, RecordingStartFacts facts = writingFacts()) {
    EXPECT_TRUE(runTask(session->start(std::move(facts))));
    std::shared_ptr<test::FakeAudioCaptureSession> mic = capture.lastSession();
    const QByteArray pcm = fixturePcm();
    for (qsizetype at = 0; at < pcm.size(); at += 3200)
      mic->emitPcm(pcm.mid(at, 3200));
    QFile fixture(test::zephSpeechWav());
    EXPECT_TRUE(QDir().mkpath(QFileInfo(mic->path()).path()));
    EXPECT_TRUE(fixture.copy(mic->path()));
    mic->elapsedValue = length;
    return mic;
  }

  // Stops, lets the 350 ms tail pass and waits for the run's outcome.
  std::optional<VoiceInputRunOutcome> stopAndFinish() {
    session->stop();
    scheduler.advance(350ms);
    runTask(session->runFinished());
    return session->lastOutcome();
  }

  int requestsTo(const QString& path) const {
    int count = 0;
    for (const test::RecordedRequest& request : service.requests())
      count += request.path == path ? 1 : 0;
    return count;
  }

  // The diagnostics file as written, newest first.
  nlohmann::json diagnosticsFile() const {
    QFile file(diagnosticsPath);
    if (!file.open(QIODevice::ReadOnly))
      return nlohmann::json::array();
    return nlohmann::json::parse(file.readAll().toStdString());
  }

  test::LoopbackService service;
  QString finalText = QStringLiteral("hello world");
  test::FakeScheduler scheduler;
  test::FakeClock clock{scheduler};
  test::FakeAppPaths paths;
  MemorySettingsStore settings;
  HistoryStore history{QDir(paths.appDataDir()).filePath(QStringLiteral("history.json")),
                       paths.recordingsDir(),
                       clock,
                       {}};
  const QString diagnosticsPath =
      QDir(paths.appDataDir()).filePath(QStringLiteral("voice-input-diagnostics.json"));
  VoiceInputRunDiagnosticsStore diagnostics{diagnosticsPath, clock};
  VoiceInputLatencyDiagnostics latency;
  ApiClient api{QStringLiteral("3.1.0"), ClientApiConfig(service.baseUrl()), scheduler};
  // The device credential, or the failure a test gives (a device the service did not register).
  std::optional<std::exception_ptr> credentialFailure;
  ApiVoiceTranscriptionService cloud{api,
                                     [this]() -> QCoro::Task<QString> {
                                       if (credentialFailure)
                                         std::rethrow_exception(*credentialFailure);
                                       return deviceToken();
                                     },
                                     scheduler, clock};
  std::shared_ptr<HttpPolishClient> polish = std::make_shared<HttpPolishClient>(api, &deviceToken);
  ServerTextOptimizationClient optimizer{polish, [] { return QStringLiteral("req-1"); }};
  test::FakeAudioCapture capture;
  test::FakeSpeechRecognizer recognizer;
  test::FakeTextDelivery delivery;
  Host host{history, delivery};
  QList<VoiceInputServerDiagnostics> submitted;
  QStringList discarded;
  std::unique_ptr<DefaultVoiceInputSession> session;
};

TEST_F(DictationTest, StreamedDictationIsPolishedSavedThenDelivered) {
  service.respondJson("POST", kPolishPath, 200, polishAnswer("Hello, world."));
  const auto mic = record(3s);
  EXPECT_EQ(host.mode, RecordingMode::singleSpeaker);
  EXPECT_TRUE(mic->streamsPcm());

  EXPECT_EQ(stopAndFinish(), VoiceInputRunOutcome::delivered);
  ASSERT_EQ(service.webSocketPeers().size(), 1u);
  EXPECT_EQ(service.webSocketPeers()[0]->binaryBytes(), fixturePcm().size());
  EXPECT_EQ(host.availability, QList{CloudVoiceAvailability::streaming});
  EXPECT_TRUE(recognizer.streamRuns.isEmpty());
  EXPECT_EQ(delivery.pasted, QStringList{QStringLiteral("Hello, world.")});
  EXPECT_TRUE(host.savedBeforeDelivery);
  EXPECT_EQ(host.overlay, OverlayState(OverlayInserted{}));
  EXPECT_TRUE(std::holds_alternative<RecorderIdle>(host.recorder));
  EXPECT_EQ(host.mode, std::nullopt);

  const QList<HistoryRecord> saved = runTask(history.load());
  ASSERT_EQ(saved.size(), 1);
  EXPECT_EQ(saved[0].optimizedText, QStringLiteral("Hello, world."));
  EXPECT_EQ(saved[0].rawTranscript, QStringLiteral("hello world"));
  EXPECT_TRUE(QFileInfo::exists(mic->path()));  // the record keeps its recording
  EXPECT_TRUE(discarded.isEmpty());

  const nlohmann::json runs = diagnosticsFile();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0]["succeeded"], true);
  EXPECT_EQ(runs[0]["asrProvider"], "server");
  EXPECT_EQ(runs[0]["rawTextLength"], 11);
  EXPECT_EQ(runs[0]["optimizedTextLength"], 13);
  EXPECT_EQ(runs[0]["fallbackUsed"], false);
  EXPECT_EQ(runs[0]["audioDuration"], 3);
  EXPECT_TRUE(runs[0].contains("totalBeforePaste"));
  EXPECT_TRUE(runs[0].contains("historySave"));
  ASSERT_EQ(host.latencyLines.size(), 1);
  EXPECT_TRUE(host.latencyLines[0].startsWith(
      QStringLiteral("Lumeth VoiceInputLatency: total_before_paste=")));
  EXPECT_TRUE(host.latencyLines[0].endsWith(QStringLiteral(", text_chars=13")));
  ASSERT_EQ(submitted.size(), 1);
  EXPECT_EQ(submitted[0].event, QStringLiteral("provider_latency"));
  EXPECT_EQ(submitted[0].metrics.value(QStringLiteral("asr_backend")), 1);
}

TEST_F(DictationTest, OnDeviceChoiceRunsTheLocalRecogniser) {
  chooseOnDevice();
  recognizer.streamResults.enqueue(SpeechRecognitionResult{QStringLiteral("hello world")});
  service.respondJson("POST", kPolishPath, 200, polishAnswer("Hello, world."));
  record(2s);
  EXPECT_EQ(stopAndFinish(), VoiceInputRunOutcome::delivered);
  ASSERT_EQ(recognizer.streamRuns.size(), 1);
  EXPECT_EQ(recognizer.streamRuns[0].pcm, fixturePcm());
  EXPECT_TRUE(service.webSocketPeers().empty());
  EXPECT_EQ(delivery.pasted, QStringList{QStringLiteral("Hello, world.")});
  EXPECT_EQ(diagnosticsFile()[0]["asrProvider"], "localZEPHNative");
  EXPECT_EQ(submitted[0].metrics.value(QStringLiteral("asr_backend")), 3);
}

TEST_F(DictationTest, BatchOnlyCloudUploadsTheRecordingAfterTheStop) {
  service.respondJson("GET", kCapabilitiesPath, 200, kBatch);
  service.respondJson("POST", kTranscriptionsPath, 200,
                      R"({"client_request_id": "c1", "transcript": "hello world", "usage":
                      {"provider": "p", "model": "m", "operation": "asr",
                      "billed_unit_type": "second", "billed_units": 2}})");
  service.respondJson("POST", kPolishPath, 200, polishAnswer("Hello, world."));
  record(2s);
  EXPECT_EQ(stopAndFinish(), VoiceInputRunOutcome::delivered);
  EXPECT_TRUE(service.webSocketPeers().empty());
  EXPECT_EQ(requestsTo(kTranscriptionsPath), 1);
  EXPECT_EQ(host.availability, QList{CloudVoiceAvailability::batch});
  EXPECT_EQ(delivery.pasted, QStringList{QStringLiteral("Hello, world.")});
  EXPECT_EQ(diagnosticsFile()[0]["processingMode"], "standard");
}

TEST_F(DictationTest, ACloudAnswerWithoutTranscriptGivesEmptyTexts) {
  service.respondJson("GET", kCapabilitiesPath, 200, kBatch);
  service.respondJson("POST", kTranscriptionsPath, 200,
                      R"({"client_request_id": "c1", "usage": {"provider": "p", "model": "m",
                      "operation": "asr", "billed_unit_type": "second", "billed_units": 2}})");
  const QString path = QDir(paths.recordingsDir()).filePath(QStringLiteral("upload.wav"));
  ASSERT_TRUE(QDir().mkpath(paths.recordingsDir()));
  ASSERT_TRUE(QFile::copy(test::zephSpeechWav(), path));

  const SpeechTextEnvelope envelope =
      runTask(cloud.transcribeVoiceInput(path, CancellationToken(), {QStringLiteral("Orvane")}));
  EXPECT_EQ(envelope.mode, RecordingMode::singleSpeaker);
  EXPECT_TRUE(envelope.rawTranscript.isEmpty());
  EXPECT_TRUE(envelope.optimizedText.isEmpty());
  EXPECT_TRUE(envelope.cleanedTranscript.isEmpty());
  EXPECT_TRUE(envelope.segments.isEmpty());
  EXPECT_EQ(requestsTo(kTranscriptionsPath), 1);
}

TEST_F(DictationTest, UnavailableCloudFailsTheRunAndDeletesTheRecording) {
  service.respondJson("GET", kCapabilitiesPath, 200, kUnavailable);
  const auto mic = record(2s);
  runTask(test::waitUntil([&] { return host.error.has_value(); }));
  EXPECT_EQ(host.error, LocalizedMessage::keyed(QStringLiteral("errorCloudRecognitionFailed")));
  EXPECT_EQ(host.mode, RecordingMode::singleSpeaker) << "recording goes on";

  EXPECT_EQ(stopAndFinish(), VoiceInputRunOutcome::failed);
  EXPECT_TRUE(std::holds_alternative<OverlayFailed>(host.overlay));
  EXPECT_TRUE(delivery.pasted.isEmpty());
  EXPECT_EQ(discarded, QStringList{mic->path()});
  EXPECT_FALSE(QFileInfo::exists(mic->path()));
  EXPECT_TRUE(runTask(history.load()).isEmpty());
  const nlohmann::json runs = diagnosticsFile();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0]["succeeded"], false);
  ASSERT_EQ(submitted.size(), 1);
  EXPECT_EQ(submitted[0].errorCode, QStringLiteral("asr_failed"));
}

// The cloud's failures read as their kind's sentence, never as an exception's text: a device the
// service did not register says so, an unreachable service says to check the network.
TEST_F(DictationTest, ACloudFailureReadsAsTheSentenceOfItsKind) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* key;
  };
  const Case cases[] = {
      {"device not registered",
       [&] {
         credentialFailure = std::make_exception_ptr(
             ApiLocalizedException(QStringLiteral("failureDeviceNotRegistered"),
                                   QStringLiteral("ApiException.http(status: 400, requestId: r)")));
       },
       "failureDeviceNotRegistered"},
      {"offline",
       [&] {
         credentialFailure = std::make_exception_ptr(
             ApiException::transport(QStringLiteral("connect_error request_id=req-7")));
       },
       "errorNetwork"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    record(2s);
    EXPECT_EQ(stopAndFinish(), VoiceInputRunOutcome::failed);
    EXPECT_EQ(host.error, LocalizedMessage::keyed(QString::fromLatin1(c.key)));
    EXPECT_EQ(host.overlay, OverlayState(OverlayFailed{LocalizedMessage::keyed(
                                QString::fromLatin1(c.key))}));
    EXPECT_TRUE(delivery.pasted.isEmpty());
  }
}

struct SilentCase {
  const char* name;
  Duration length;
  std::optional<qint64> frameCount;  // scripted when set
  const char* transcript;
  VoiceInputRunOutcome outcome;
};

class SilentEndings : public DictationTest, public ::testing::WithParamInterface<SilentCase> {};

TEST_P(SilentEndings, EndWithoutMessageAndDeleteTheRecording) {
  const SilentCase& c = GetParam();
  finalText = QString::fromUtf8(c.transcript);
  const auto mic = record(c.length);
  if (c.frameCount)
    mic->stopAnswers.enqueue(AudioCaptureStopResult{
        mic->path(), c.length, AudioFileFormat::wavPcm16Mono16k, c.frameCount});
  EXPECT_EQ(stopAndFinish(), c.outcome);
  EXPECT_TRUE(delivery.pasted.isEmpty());
  EXPECT_EQ(host.overlay, OverlayState(OverlayHidden{}));
  EXPECT_EQ(host.error, std::nullopt);
  EXPECT_TRUE(std::holds_alternative<RecorderIdle>(host.recorder));
  EXPECT_EQ(discarded, QStringList{mic->path()});
  EXPECT_FALSE(QFileInfo::exists(mic->path()));
  EXPECT_TRUE(runTask(history.load()).isEmpty());
  EXPECT_EQ(requestsTo(kPolishPath), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SilentEndings,
    ::testing::Values(
        SilentCase{"too_short", 399ms, std::nullopt, "hello", VoiceInputRunOutcome::tooShort},
        SilentCase{"empty_recording", 2s, 0, "hello", VoiceInputRunOutcome::emptyRecording},
        SilentCase{"no_speech", 2s, std::nullopt, " \n", VoiceInputRunOutcome::noSpeech}),
    [](const ::testing::TestParamInfo<SilentCase>& info) { return std::string(info.param.name); });

TEST_F(DictationTest, NoSpeechIsRecordedInTheDiagnostics) {
  finalText = QString();
  record(2s);
  EXPECT_EQ(stopAndFinish(), VoiceInputRunOutcome::noSpeech);
  const nlohmann::json runs = diagnosticsFile();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0]["succeeded"], false);
  EXPECT_EQ(runs[0]["errorMessage"], "noSpeechDetected");
  ASSERT_EQ(submitted.size(), 1);
  EXPECT_EQ(submitted[0].errorCode, QStringLiteral("no_speech"));
}

TEST_F(DictationTest, ExactlyFourHundredMillisecondsIsProcessed) {
  service.respondJson("POST", kPolishPath, 200, polishAnswer("OK."));
  record(400ms);
  EXPECT_EQ(stopAndFinish(), VoiceInputRunOutcome::delivered);
}

TEST_F(DictationTest, PolishTimeOutAfterEightSecondsDeliversTheRawText) {
  service.hold("POST", kPolishPath);
  record(2s);
  session->stop();
  scheduler.advance(350ms);
  const std::shared_ptr<test::ServiceExchange> held = runTask(service.takeHeld());
  EXPECT_EQ(host.overlay, OverlayState(OverlayDraft{QStringLiteral("hello world")}));
  scheduler.advance(7999ms);
  EXPECT_TRUE(delivery.pasted.isEmpty());
  scheduler.advance(1ms);
  runTask(session->runFinished());
  EXPECT_EQ(session->lastOutcome(), VoiceInputRunOutcome::delivered);
  EXPECT_EQ(delivery.pasted, QStringList{QStringLiteral("hello world")});
  EXPECT_EQ(runTask(history.load()).value(0).optimizedText, QStringLiteral("hello world"));
  const nlohmann::json runs = diagnosticsFile();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0]["fallbackUsed"], true);
  EXPECT_EQ(runs[0]["fallbackReason"], "llm_timeout_draft");
  held->respondJson(200, polishAnswer("late"));
  scheduler.advance(30s);
}

TEST_F(DictationTest, CancelDuringTheTailAbandonsTheRun) {
  const auto mic = record(2s);
  session->stop();
  scheduler.advance(200ms);
  runTask(session->cancel());
  EXPECT_FALSE(session->isRunInProgress());
  scheduler.advance(1s);
  EXPECT_EQ(session->lastOutcome(), VoiceInputRunOutcome::cancelled);
  EXPECT_EQ(mic->stopCalls, 0);  // the tail never fired
  EXPECT_TRUE(mic->wasCancelled());
  EXPECT_FALSE(QFileInfo::exists(mic->path()));
  EXPECT_EQ(host.overlay, OverlayState(OverlayHidden{}));
  EXPECT_TRUE(std::holds_alternative<RecorderIdle>(host.recorder));
  EXPECT_TRUE(delivery.pasted.isEmpty());
  EXPECT_EQ(requestsTo(kPolishPath), 0);
}

TEST_F(DictationTest, CancelWhileSavingKeepsTheRecordButDoesNotPaste) {
  service.respondJson("POST", kPolishPath, 200, polishAnswer("Hello, world."));
  host.saveGate = AsyncLatch();
  const auto mic = record(2s);
  session->stop();
  scheduler.advance(350ms);
  runTask(test::waitUntil([&] { return host.saveStarted; }));
  runTask(session->cancel());
  EXPECT_EQ(host.overlay, OverlayState(OverlayHidden{}));
  EXPECT_TRUE(session->isRunInProgress()) << "the run still owns its record";

  host.saveGate->set();
  EXPECT_EQ(runTask(session->runOutcome()), VoiceInputRunOutcome::savedNotDelivered);
  EXPECT_TRUE(delivery.pasted.isEmpty());
  EXPECT_TRUE(delivery.copied.isEmpty());
  EXPECT_EQ(host.overlay, OverlayState(OverlayHidden{}));
  EXPECT_TRUE(std::holds_alternative<RecorderIdle>(host.recorder));
  EXPECT_EQ(runTask(history.load()).size(), 1);
  EXPECT_TRUE(QFileInfo::exists(mic->path()));
  EXPECT_TRUE(discarded.isEmpty());
  EXPECT_EQ(diagnosticsFile().size(), 1u);
}

TEST_F(DictationTest, WithoutAccessibilityTheTextGoesToTheClipboard) {
  host.permissions.accessibility = PermissionStatus::denied;
  service.respondJson("POST", kPolishPath, 200, polishAnswer("Hello."));
  record(2s);
  EXPECT_EQ(stopAndFinish(), VoiceInputRunOutcome::delivered);
  EXPECT_EQ(delivery.copied, QStringList{QStringLiteral("Hello.")});
  EXPECT_EQ(host.overlay, OverlayState(OverlayFailed{LocalizedMessage::keyed(
                              QStringLiteral("uiCopiedEnableAccessibilityToPaste"))}));
}

TEST_F(DictationTest, MicrophoneNotAuthorisedRefusesTheStart) {
  host.permissions.microphone = PermissionStatus::denied;
  EXPECT_FALSE(runTask(session->start(RecordingStartFacts{})));
  EXPECT_TRUE(capture.starts.isEmpty());
  EXPECT_TRUE(std::holds_alternative<RecorderFailed>(host.recorder));
}

// A cancel or a quit while the start waits for the permission refresh ends that start: the
// microphone is never opened behind the user's back.
TEST_F(DictationTest, ACancelOrAQuitDuringThePermissionRefreshOpensNoCapture) {
  chooseOnDevice();
  const struct {
    const char* name;
    std::function<void()> interrupt;
  } cases[] = {
      {"cancel", [this] { runTask(session->cancel()); }},
      {"shutdown", [this] { host.shuttingDown = true; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.refreshGate = AsyncLatch();
    auto starting = session->start(writingFacts());
    ASSERT_FALSE(starting.isReady());
    c.interrupt();
    std::exchange(host.refreshGate, std::nullopt)->set();
    EXPECT_FALSE(runTask(std::move(starting)));
    EXPECT_TRUE(capture.starts.isEmpty());
    EXPECT_FALSE(session->isRunInProgress());
    EXPECT_EQ(host.mode, std::nullopt);
    host.shuttingDown = false;
  }
}

// Polishing that fails only as the cancellation of the whole processing, by then stale.
class CancelledPolisher final : public TextOptimizationClient {
 public:
  QCoro::Task<SpeechTextEnvelope> optimize(SpeechTextEnvelope envelope) override {
    ++calls;
    co_await outcome.pass();
    co_return envelope.withTexts(envelope.rawTranscript + QStringLiteral("!"));
  }
  void applyPolishLevel(VoiceInputPolishLevel) override {}
  void applyProtectedTerms(QStringList) override {}
  test::FakeOutcome outcome;
  int calls = 0;
};

// The cancellation of a cancelled run can surface after the next dictation started: the next
// run's start context (its provider and polish level) stays as it was.
TEST_F(DictationTest, ALateCancellationLeavesTheNextRunsContext) {
  CancelledPolisher polisher;
  session = makeSession(polisher);
  chooseOnDevice();
  recognizer.streamResults.enqueue(SpeechRecognitionResult{QStringLiteral("first")});
  polisher.outcome.hold();
  polisher.outcome.failNext(OperationCancelledException());
  record(2s);
  session->stop();
  scheduler.advance(350ms);
  runTask(test::waitUntil([&] { return polisher.calls == 1; }));
  runTask(session->cancel());

  settings.setString(settings_registry::voiceInputAsrProvider.name, QStringLiteral("server"));
  record(2s, writingFacts(VoiceInputPolishLevel::high));
  polisher.outcome.release();  // the first run's cancellation surfaces now

  EXPECT_EQ(stopAndFinish(), VoiceInputRunOutcome::delivered);
  const nlohmann::json runs = diagnosticsFile();
  ASSERT_FALSE(runs.empty());
  EXPECT_EQ(runs[0]["asrProvider"], "server");
  EXPECT_EQ(runs[0]["polishLevel"], "high");
  session.reset();  // before the polisher it uses
}

TEST_F(DictationTest, TheRecordingsFolderIsPrivateOrTheStartFails) {
  chooseOnDevice();
  EXPECT_TRUE(runTask(session->start(writingFacts())));
  EXPECT_EQ(QFile::permissions(paths.recordingsDir()), QFile::ReadOwner | QFile::WriteOwner |
                                                           QFile::ExeOwner | QFile::ReadUser |
                                                           QFile::WriteUser | QFile::ExeUser);
  runTask(session->cancel());

  // A file where the folder should be: no recording can be kept, so none starts.
  ASSERT_TRUE(QDir(paths.recordingsDir()).removeRecursively());
  QFile blocker(paths.recordingsDir());
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_FALSE(runTask(session->start(writingFacts())));
  EXPECT_EQ(capture.starts.size(), 1);
  EXPECT_TRUE(std::holds_alternative<OverlayFailed>(host.overlay));
  EXPECT_FALSE(session->isRunInProgress());
}

TEST_F(DictationTest, OneOptimizerForBothPolishingsTurnsLivePolishOff) {
  test::CapturedLog log;
  session = makeSession(optimizer, &optimizer);
  EXPECT_EQ(log.lines(), QStringList{QStringLiteral(
                             "[SEVERE] orvane.voice: VI-59b: streamingOptimizer is the same "
                             "instance as the final optimizer; live polish is disabled for this "
                             "session")});
  // A streamed dictation in live-polish mode then shows no polished preview.
  service.respondJson("POST", kPolishPath, 200, polishAnswer("Hello, world."));
  record(2s);
  EXPECT_EQ(stopAndFinish(), VoiceInputRunOutcome::delivered);
  EXPECT_EQ(requestsTo(kPolishPath), 1);  // the final polish only
}

// The on-device recogniser's timing of the run reaches the dictation's diagnostics.
TEST_F(DictationTest, AnOnDeviceDictationRecordsItsTimingBreakdown) {
  QTemporaryDir model;
  for (const QString& name : zephModelFileNames()) {
    QFile file(QDir(model.path()).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
  }
  QProcessEnvironment environment;
  environment.insert(QStringLiteral("LUMETH_ZEPH_MODEL_DIR"), model.path());
  auto worker = std::make_shared<test::FakeZephWorker>();
  worker->partials = false;
  worker->beforeFinalText = [this] { clock.advance(40ms); };
  NativeZephSpeechRecognizer onDevice(
      {ZephModelLocator(environment, QString(), {}),
       [worker]() -> QCoro::Task<std::shared_ptr<ZephEngineWorker>> { co_return worker; }, &clock,
       NativeZephSpeechRecognizer::latencySinkInto(latency)});
  session = makeSession(optimizer, nullptr, &onDevice);
  chooseOnDevice();
  service.respondJson("POST", kPolishPath, 200, polishAnswer("Hello."));

  record(2s);
  EXPECT_EQ(stopAndFinish(), VoiceInputRunOutcome::delivered);
  const nlohmann::json runs = diagnosticsFile();
  ASSERT_FALSE(runs.empty());
  EXPECT_EQ(runs[0]["asrPCMConversion"], 0.0);
  EXPECT_EQ(runs[0]["asrWaitFinal"], 0.04);
  EXPECT_EQ(runs[0]["asrTotal"], 0.04);
  ASSERT_FALSE(host.latencyLines.isEmpty());
  EXPECT_TRUE(host.latencyLines.last().contains(QStringLiteral("asr_wait_final=")));
  session.reset();  // before the recogniser it uses
  runTask(onDevice.dispose());
}

// The record is durable before the paste; the run's diagnostics file is written after it.
TEST_F(DictationTest, TheDiagnosticsFileIsWrittenAfterThePaste) {
  service.respondJson("POST", kPolishPath, 200, polishAnswer("Hello, world."));
  std::optional<qsizetype> runsAtPaste;
  delivery.onPaste = [&] { runsAtPaste = diagnosticsFile().size(); };
  record(2s);
  EXPECT_EQ(stopAndFinish(), VoiceInputRunOutcome::delivered);
  EXPECT_TRUE(host.savedBeforeDelivery);
  EXPECT_EQ(runsAtPaste, 0);
  EXPECT_EQ(diagnosticsFile().size(), 1u);
}

}  // namespace
}  // namespace orvane
