// One dictation end to end: a fake microphone playing a WAV fixture, the on-device run over a
// fake recogniser, polishing by the loopback service, the real history store and diagnostics
// file in a temporary folder, fake delivery, and virtual time.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/src/api/api_client.h"
#include "core/src/api/http_polish_client.h"
#include "core/src/history/history_record.h"
#include "core/src/history/history_store.h"
#include "core/src/orchestration/orvane_coordinator_state.h"
#include "core/src/scenes/scene_catalog.h"
#include "core/src/text/server_text_optimization_client.h"
#include "core/src/util/wav_parser.h"
#include "core/src/voice/default_voice_input_session.h"
#include "speech/src/local_voice_recognition_run.h"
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
#include "tests/support/wait_until.h"
#include "tests/support/zeph_fixtures.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;
using test::runTask;

const QString kPolishPath = QStringLiteral("/api/client/v1/text/polish");

QCoro::Task<QString> deviceToken() {
  co_return QStringLiteral("device-token");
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
  bool isShuttingDown() const override { return false; }
  PermissionState permissionState() const override { return permissions; }
  QCoro::Task<void> refreshPermissions() override { co_return; }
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
  void setCloudVoiceAvailability(CloudVoiceAvailability) override {}
  QCoro::Task<void> stopMultiSpeakerRecording() override { co_return; }

  RecorderState recorder = RecorderIdle{};
  std::optional<RecordingMode> mode;
  PermissionState permissions{PermissionStatus::authorized, PermissionStatus::authorized};
  OverlayState overlay = OverlayHidden{};
  QString preview;
  std::optional<LocalizedMessage> error;
  QStringList latencyLines;
  QList<HistoryRecord> records;
  bool savedBeforeDelivery = false;
  std::optional<AsyncLatch> saveGate;

 private:
  HistoryStore& history_;
  test::FakeTextDelivery& delivery_;
};

class VoiceInputSessionTest : public ::testing::Test {
 protected:
  VoiceInputSessionTest() {
    VoiceInputHooks hooks;
    hooks.discardRecording = [this](QString path) { return discard(this, std::move(path)); };
    VoiceInputSessionParts parts{capture,     paths,   clock, scheduler, optimizer, delivery,
                                 diagnostics, latency, {},    {},        {}};
    parts.choices = [] {
      return VoiceInputChoices{SceneCatalog::scene(QStringLiteral("writing")),
                               VoiceInputASRProvider::localZEPHNative,
                               VoiceInputProcessingMode::standard};
    };
    parts.startLocalStreaming = &startLocalVoiceRecognition;
    parts.submitServerDiagnostics = [this](VoiceInputServerDiagnostics d) { submitted << d; };
    parts.recognizer = &recognizer;
    session = std::make_unique<DefaultVoiceInputSession>(host, std::move(hooks), parts);
  }

  static QCoro::Task<void> discard(VoiceInputSessionTest* self, QString path) {
    self->discarded << path;
    QFile::remove(path);
    co_return;
  }

  // Starts, plays the fixture as the microphone's PCM and writes it to the recording path.
  std::shared_ptr<test::FakeAudioCaptureSession> record(Duration length) {
    EXPECT_TRUE(runTask(session->start(RecordingStartFacts{})));
    std::shared_ptr<test::FakeAudioCaptureSession> mic = capture.lastSession();
    QFile fixture(test::zephSpeechWav());
    EXPECT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray wav = fixture.readAll();
    const WavInfo info = parseWav(wav);
    const QByteArray pcm = wav.mid(info.dataOffset, info.dataSize);
    for (qsizetype at = 0; at < pcm.size(); at += 3200)
      mic->emitPcm(pcm.mid(at, 3200));
    QFile out(mic->path());
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(wav);
    out.close();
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

  QList<VoiceInputRunDiagnostics> diagnosticsRecords() { return diagnostics.load(); }

  test::LoopbackService service;
  test::FakeScheduler scheduler;
  test::FakeClock clock{scheduler};
  test::FakeAppPaths paths;
  HistoryStore history{QDir(paths.appDataDir()).filePath(QStringLiteral("history.json")),
                       paths.recordingsDir(),
                       clock,
                       {}};
  VoiceInputRunDiagnosticsStore diagnostics{
      QDir(paths.appDataDir()).filePath(QStringLiteral("voice-input-diagnostics.json")), clock};
  VoiceInputLatencyDiagnostics latency;
  ApiClient api{QStringLiteral("3.1.0"), ClientApiConfig(service.baseUrl()), scheduler};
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

TEST_F(VoiceInputSessionTest, StreamedDictationIsPolishedSavedThenDelivered) {
  recognizer.streamResults.enqueue(SpeechRecognitionResult{QStringLiteral("hello world")});
  service.respondJson("POST", kPolishPath, 200, R"({"polished_text": "Hello, world."})");
  const auto mic = record(3s);
  EXPECT_EQ(host.mode, RecordingMode::singleSpeaker);

  EXPECT_EQ(stopAndFinish(), VoiceInputRunOutcome::delivered);
  ASSERT_EQ(recognizer.streamRuns.size(), 1);
  EXPECT_GT(recognizer.streamRuns[0].pcm.size(), 0);
  EXPECT_EQ(delivery.pasted, QStringList{QStringLiteral("Hello, world.")});
  EXPECT_TRUE(host.savedBeforeDelivery);
  EXPECT_EQ(host.overlay, OverlayState(OverlayInserted{}));
  EXPECT_TRUE(std::holds_alternative<RecorderIdle>(host.recorder));

  const QList<HistoryRecord> saved = runTask(history.load());
  ASSERT_EQ(saved.size(), 1);
  EXPECT_EQ(saved[0].optimizedText, QStringLiteral("Hello, world."));
  EXPECT_EQ(saved[0].rawTranscript, QStringLiteral("hello world"));
  EXPECT_TRUE(QFileInfo::exists(mic->path()));  // the record keeps its recording
  EXPECT_TRUE(discarded.isEmpty());

  const QList<VoiceInputRunDiagnostics> runs = diagnosticsRecords();
  ASSERT_EQ(runs.size(), 1);
  EXPECT_TRUE(runs[0].succeeded);
  EXPECT_EQ(runs[0].asrProvider, QStringLiteral("localZEPHNative"));
  EXPECT_EQ(runs[0].rawTextLength, 11);
  EXPECT_EQ(runs[0].optimizedTextLength, 13);
  EXPECT_FALSE(runs[0].fallbackUsed);
  EXPECT_EQ(runs[0].audioDuration, 3.0);
  ASSERT_EQ(host.latencyLines.size(), 1);
  EXPECT_TRUE(host.latencyLines[0].startsWith(QStringLiteral("Lumeth VoiceInputLatency: ")));
  EXPECT_TRUE(host.latencyLines[0].contains(QStringLiteral("text_chars=13")));
  ASSERT_EQ(submitted.size(), 1);
  EXPECT_EQ(submitted[0].event, QStringLiteral("provider_latency"));
  EXPECT_EQ(submitted[0].metrics.value(QStringLiteral("asr_backend")), 3);
}

struct SilentCase {
  const char* name;
  Duration length;
  std::optional<qint64> frameCount;  // scripted when set
  const char* transcript;
  VoiceInputRunOutcome outcome;
};

class SilentEndings : public VoiceInputSessionTest,
                      public ::testing::WithParamInterface<SilentCase> {};

TEST_P(SilentEndings, EndWithoutMessageAndDeleteTheRecording) {
  const SilentCase& c = GetParam();
  recognizer.streamResults.enqueue(SpeechRecognitionResult{QString::fromUtf8(c.transcript)});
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
}

INSTANTIATE_TEST_SUITE_P(
    Table, SilentEndings,
    ::testing::Values(
        SilentCase{"too_short", 399ms, std::nullopt, "hello", VoiceInputRunOutcome::tooShort},
        SilentCase{"empty_recording", 2s, 0, "hello", VoiceInputRunOutcome::emptyRecording},
        SilentCase{"no_speech", 2s, std::nullopt, " \n", VoiceInputRunOutcome::noSpeech}),
    [](const ::testing::TestParamInfo<SilentCase>& info) { return std::string(info.param.name); });

TEST_F(VoiceInputSessionTest, ExactlyFourHundredMillisecondsIsProcessed) {
  recognizer.streamResults.enqueue(SpeechRecognitionResult{QStringLiteral("ok")});
  service.respondJson("POST", kPolishPath, 200, R"({"polished_text": "OK."})");
  record(400ms);
  EXPECT_EQ(stopAndFinish(), VoiceInputRunOutcome::delivered);
}

TEST_F(VoiceInputSessionTest, PolishTimeOutAfterEightSecondsDeliversTheRawText) {
  recognizer.streamResults.enqueue(SpeechRecognitionResult{QStringLiteral("hello world")});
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
  const QList<VoiceInputRunDiagnostics> runs = diagnosticsRecords();
  ASSERT_EQ(runs.size(), 1);
  EXPECT_TRUE(runs[0].fallbackUsed);
  EXPECT_EQ(runs[0].fallbackReason, QStringLiteral("llm_timeout_draft"));
  held->respondJson(200, R"({"polished_text": "late"})");
  scheduler.advance(30s);
}

TEST_F(VoiceInputSessionTest, CancelDuringTheTailAbandonsTheRun) {
  recognizer.streamResults.enqueue(SpeechRecognitionResult{QStringLiteral("hello")});
  const auto mic = record(2s);
  session->stop();
  scheduler.advance(200ms);
  runTask(session->cancel());
  scheduler.advance(1s);
  runTask(session->runFinished());
  EXPECT_EQ(session->lastOutcome(), VoiceInputRunOutcome::cancelled);
  EXPECT_EQ(mic->stopCalls, 0);  // the tail never fired
  EXPECT_TRUE(mic->wasCancelled());
  EXPECT_FALSE(QFileInfo::exists(mic->path()));
  EXPECT_EQ(host.overlay, OverlayState(OverlayHidden{}));
  EXPECT_TRUE(delivery.pasted.isEmpty());
  EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(VoiceInputSessionTest, CancelWhileSavingKeepsTheRecordButDoesNotPaste) {
  recognizer.streamResults.enqueue(SpeechRecognitionResult{QStringLiteral("hello world")});
  service.respondJson("POST", kPolishPath, 200, R"({"polished_text": "Hello, world."})");
  host.saveGate = AsyncLatch();
  const auto mic = record(2s);
  session->stop();
  scheduler.advance(350ms);
  runTask(test::waitUntil([&] { return host.savedBeforeDelivery; }));
  runTask(session->cancel());
  EXPECT_EQ(session->lastOutcome(), VoiceInputRunOutcome::cancelled);
  host.saveGate->set();
  runTask(test::waitUntil([&] { return !diagnosticsRecords().isEmpty(); }));
  orvane::testing::drainEvents();

  EXPECT_EQ(session->lastOutcome(), VoiceInputRunOutcome::cancelled);
  EXPECT_TRUE(delivery.pasted.isEmpty());
  EXPECT_EQ(host.overlay, OverlayState(OverlayHidden{}));
  EXPECT_EQ(runTask(history.load()).size(), 1);
  EXPECT_TRUE(QFileInfo::exists(mic->path()));
  EXPECT_TRUE(discarded.isEmpty());
  const QList<VoiceInputRunDiagnostics> runs = diagnosticsRecords();
  EXPECT_FALSE(runs[0].succeeded);
  EXPECT_EQ(runs[0].errorMessage, QStringLiteral("cancelledAfterSave"));
  EXPECT_TRUE(host.latencyLines.isEmpty());
}

TEST_F(VoiceInputSessionTest, WithoutAccessibilityTheTextGoesToTheClipboard) {
  host.permissions.accessibility = PermissionStatus::denied;
  recognizer.streamResults.enqueue(SpeechRecognitionResult{QStringLiteral("hello")});
  service.respondJson("POST", kPolishPath, 200, R"({"polished_text": "Hello."})");
  record(2s);
  EXPECT_EQ(stopAndFinish(), VoiceInputRunOutcome::delivered);
  EXPECT_EQ(delivery.copied, QStringList{QStringLiteral("Hello.")});
  EXPECT_EQ(host.overlay, OverlayState(OverlayFailed{LocalizedMessage::keyed(
                              QStringLiteral("uiCopiedEnableAccessibilityToPaste"))}));
}

TEST_F(VoiceInputSessionTest, MicrophoneNotAuthorisedRefusesTheStart) {
  host.permissions.microphone = PermissionStatus::denied;
  EXPECT_FALSE(runTask(session->start(RecordingStartFacts{})));
  EXPECT_TRUE(capture.starts.isEmpty());
  EXPECT_TRUE(std::holds_alternative<RecorderFailed>(host.recorder));
}

}  // namespace
}  // namespace orvane
