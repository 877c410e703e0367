/*
 * Builds a DefaultVoiceInputSession over its parts and drives it in a fixed order: record() starts
 * it and feeds the microphone, stopAndFinish() stops it and waits for the run, and the test then
 * reads what was noted down. Host is the state both sides share: the session writes to it through
 * the RecordingHost overrides, while a test reads its public fields or sets them beforehand to
 * steer the run. Delays tied to the scheduler pass only when a test advances it.
 */
#pragma once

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
#include "core/src/voice/failed_dictation.h"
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

// `constraints` is pasted in as raw JSON and must be a complete object; the closing text then ends
// the capability, the list and the whole answer.
QByteArray capabilities(const char* constraints) {
  return QByteArray(R"({"release":"r1","capabilities":[{"id":"voice_transcription",)"
                    R"("status":"available","constraints":)") +
         constraints + "}]}";
}
const QByteArray kStreaming =
    capabilities(R"({"hotwords":true,"streaming":true,"stream_protocol":"voice-pcm-v1"})");
const QByteArray kBatch = capabilities(R"({"hotwords":true,"streaming":false})");
// Has no streaming entry at all, where kBatch sets it to false; the status reads "available" in
// all three answers.
const QByteArray kUnavailable = capabilities(R"({"hotwords":false})");

QCoro::Task<QString> deviceToken() {
  co_return QStringLiteral("device-token");
}

// The text goes in unescaped, so a quote or a backslash in it must already be escaped for JSON.
// The attribute is there because a test file may include this header without calling the function.
[[maybe_unused]] QByteArray polishAnswer(const char* text) {
  return QByteArray(R"({"polished_text": ")") + text + "\"}";
}

// The coordinator as the session sees it, saving results in the real history store.
class Host final : public RecordingHost {
 public:
  Host(HistoryStore& history, test::FakeTextDelivery& delivery)
      : history_(history), delivery_(delivery) {}
  // Each call builds a new snapshot with only the recorder and overlay states filled in, so one
  // that a caller keeps does not follow later changes.
  CoordinatorStatePtr state() const override {
    auto state = std::make_shared<OrvaneCoordinatorState>();
    state->recorderState = recorder;
    state->overlayState = overlay;
    return state;
  }
  std::optional<RecordingMode> activeRecordingMode() const override { return mode; }
  void setActiveRecordingMode(std::optional<RecordingMode> m) override { mode = m; }
  bool isShuttingDown() const override { return shuttingDown; }
  PermissionState permissionState() const override { return permissions; }
  QCoro::Task<void> refreshPermissions() override {
    if (refreshGate) {
      // The copy lives in the coroutine's frame and shares its state with the test's latch, so the
      // wait holds even if the test clears or replaces the optional meanwhile.
      const AsyncLatch gate = *refreshGate;
      co_await gate.wait();
    }
  }
  void setRecorderState(RecorderState state) override { recorder = state; }
  void showOverlay(OverlayState state) override {
    overlay = state;
    overlays << state;
  }
  // Hiding is noted in the list as well, so a test that looks through `overlays` also sees a
  // capsule that went away in between.
  void hideOverlay() override {
    overlay = OverlayHidden{};
    overlays << overlay;
  }
  void setLivePreviewText(const QString& text) override { preview = text; }
  void setInputLevel(double) override {}
  void setElapsed(Duration) override {}
  void setErrorMessage(std::optional<LocalizedMessage> message) override { error = message; }
  QCoro::Task<Shared<HistoryRecord>> persistVoiceInputResult(Shared<SpeechTextEnvelope> envelope,
                                                             QString audioPath,
                                                             double seconds) override {
    // Set before the gate, so a test can wait for this flag and know that the save has begun and
    // is held.
    saveStarted = true;
    // Looks at everything pasted or copied so far in the test, so it speaks for the first
    // dictation; text left from an earlier one would make it false.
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
    // Newest first, so records[0] is the latest dictation. The store is then given the whole list
    // and not just the new record.
    records.prepend(record);
    co_await history_.save(records);
    co_return Shared<HistoryRecord>::of(record);
  }
  QCoro::Task<void> persistFailedVoiceInput(QString audioPath, double seconds,
                                            QString failure) override {
    // The time is a fixed default Instant, so the record does not depend on the clock.
    records.prepend(failedDictationRecord(audioPath, seconds, Instant{}, failure));
    co_await history_.save(records);
  }
  void recordVoiceInputLatencyReport(const QString& line) override { latencyLines << line; }
  void presentToast(ToastItem, std::optional<Millis>) override {}
  void dismissToast(const QString&) override {}
  void setCloudVoiceAvailability(CloudVoiceAvailability a) override { availability << a; }
  QCoro::Task<void> stopMultiSpeakerRecording() override { co_return; }

  RecorderState recorder = RecorderIdle{};
  std::optional<RecordingMode> mode;
  PermissionState permissions{PermissionStatus::authorized, PermissionStatus::authorized};
  OverlayState overlay = OverlayHidden{};
  // Every overlay shown, in order.
  QList<OverlayState> overlays;
  QString preview;
  std::optional<LocalizedMessage> error;
  QStringList latencyLines;
  QList<CloudVoiceAvailability> availability;
  QList<HistoryRecord> records;
  bool saveStarted = false;
  bool savedBeforeDelivery = false;
  // Holds the save of a successful result until the latch is set; persistFailedVoiceInput does not
  // look at it.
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
    // finalText is read when the stream is answered, not here, so a test may change or clear it at
    // any time before that.
    service.acceptWebSockets(kStreamPath, [this](test::WebSocketPeer& peer) {
      test::answerVoicePcmAtOnce(peer, finalText);
    });
    // A service that streams is the starting point for every test of the fixture.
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
    // Filled by position, so the order must follow the declaration of VoiceInputSessionParts; the
    // empty braces hold the places of parts that are set by name below or stay empty.
    VoiceInputSessionParts parts{capture,  paths,       clock,   scheduler, finalOptimizer,
                                 delivery, diagnostics, latency, {},        {},
                                 {}};
    // Reads the settings on each call, so a choice stored after the session was built, as by
    // chooseOnDevice(), still counts.
    parts.choices = [this] { return VoiceInputChoices::fromSettings(settings); };
    parts.startLocalStreaming = &startLocalVoiceRecognition;
    parts.submitServerDiagnostics = [this](VoiceInputServerDiagnostics d) { submitted << d; };
    parts.streamingOptimizer = streamingOptimizer;
    parts.recognizer = onDevice ? onDevice : &recognizer;
    parts.transcription = &cloud;
    return std::make_unique<DefaultVoiceInputSession>(host, std::move(hooks), parts);
  }

  // Static, with its state passed as parameters: a coroutine copies those into its frame, while
  // the captures of a coroutine lambda live in the closure, which may be gone before the coroutine
  // ends.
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
    // Takes only the sound data, where parseWav found it; header bytes sent along would be heard
    // as samples.
    return wav.mid(info.dataOffset, info.dataSize);
  }

  // Static because record() calls it in a default argument, where no object is available. The
  // level is high unless a test gives another, so that polishing takes part.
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
    // A chunk is 1,600 samples of 16 bits; mid() cuts the last one short where the data ends.
    for (qsizetype at = 0; at < pcm.size(); at += 3200)
      mic->emitPcm(pcm.mid(at, 3200));
    QFile fixture(test::zephSpeechWav());
    EXPECT_TRUE(QDir().mkpath(QFileInfo(mic->path()).path()));
    // QFile::copy does not overwrite, so a second recording in the same test needs a path of its
    // own.
    EXPECT_TRUE(fixture.copy(mic->path()));
    // The length is only claimed: record(200ms) feeds as much sound as record(2s), and no virtual
    // time passes. This value is what makes a recording count as too short.
    mic->elapsedValue = length;
    return mic;
  }

  // Stops, lets the 350 ms tail pass and waits for the run's outcome.
  std::optional<VoiceInputRunOutcome> stopAndFinish() {
    // The stop has to come before the advance, as the tail begins with it, and the outcome is read
    // only after the run has finished.
    session->stop();
    scheduler.advance(350ms);
    runTask(session->runFinished());
    return session->lastOutcome();
  }

  // Counts over the whole test, whatever the method of the request or the answer it got.
  int requestsTo(const QString& path) const {
    int count = 0;
    for (const test::RecordedRequest& request : service.requests())
      count += request.path == path ? 1 : 0;
    return count;
  }

  // The diagnostics file as written, newest first.
  nlohmann::json diagnosticsFile() const {
    QFile file(diagnosticsPath);
    // A file not written yet reads as an empty list, so a test can check for no entries without a
    // special case.
    if (!file.open(QIODevice::ReadOnly))
      return nlohmann::json::array();
    return nlohmann::json::parse(file.readAll().toStdString());
  }

  // The order of the members matters: they are built from top to bottom, and later ones take
  // earlier ones, such as the clock the scheduler, the history the paths and the clock, and the
  // API client the service's address.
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
                                       // Looked at on each call, so a test may set it after the
                                       // fixture is built. This lambda is a plain function and not
                                       // a coroutine, so the exception leaves the call itself and
                                       // no task is returned.
                                       if (credentialFailure)
                                         std::rethrow_exception(*credentialFailure);
                                       return deviceToken();
                                     },
                                     scheduler, clock};
  std::shared_ptr<HttpPolishClient> polish = std::make_shared<HttpPolishClient>(api, &deviceToken);
  // Every request gets the same id, which keeps the requests predictable.
  ServerTextOptimizationClient optimizer{polish, [] { return QStringLiteral("req-1"); }};
  test::FakeAudioCapture capture;
  test::FakeSpeechRecognizer recognizer;
  test::FakeTextDelivery delivery;
  Host host{history, delivery};
  QList<VoiceInputServerDiagnostics> submitted;
  QStringList discarded;
  // Declared last, so it is destroyed first, while the host and the parts it was built on still
  // exist.
  std::unique_ptr<DefaultVoiceInputSession> session;
};

}  // namespace
}  // namespace orvane
