// The voice input session's own time from the stop press to the delivery call, on the real
// scheduler and clock, with a recogniser and a polisher that answer at once. The stop tail
// (350 ms) is part of it; everything above that is the session's overhead (the run's
// diagnostics file is written after the delivery call, so it is not part of it).

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <memory>

#include "core/src/history/history_record.h"
#include "core/src/orchestration/orvane_coordinator_state.h"
#include "core/src/util/clock.h"
#include "core/src/util/logger.h"
#include "core/src/util/scheduler.h"
#include "core/src/voice/default_voice_input_session.h"
#include "speech/src/local_voice_recognition_run.h"
#include "tests/support/fake_app_paths.h"
#include "tests/support/fake_audio_capture.h"
#include "tests/support/fake_audio_capture_session.h"
#include "tests/support/fake_speech_recognizer.h"
#include "tests/support/run_task.h"

namespace orvane {
namespace {

using Steady = std::chrono::steady_clock;

// Answers without suspending, so polishing adds no wait of its own to the measured span. The
// appended full stop makes the polished text differ from the raw transcript: "hello world" becomes
// "hello world.".
class InstantPolisher final : public TextOptimizationClient {
 public:
  QCoro::Task<SpeechTextEnvelope> optimize(SpeechTextEnvelope envelope) override {
    co_return envelope.withTexts(envelope.rawTranscript + QStringLiteral("."));
  }
  void applyPolishLevel(VoiceInputPolishLevel) override {}
  void applyProtectedTerms(QStringList) override {}
};

class TimedDelivery final : public TextDelivery {
 public:
  // The end of the measured span is stamped on entry, before the coroutine returns its outcome, so
  // nothing the session does after delivery can enter the time.
  QCoro::Task<TextDeliveryResult> pasteIntoForeground(QString) override {
    pastedAt = Steady::now();
    co_return TextDeliveryResult{TextDeliveryOutcome::delivered};
  }
  QCoro::Task<void> copyToClipboard(QString) override { co_return; }
  // Holds the latest paste only. Each run overwrites it, so the benchmark reads it before starting
  // the next run.
  Steady::time_point pastedAt;
};

// Keeps just the recorder state and the recording mode, which the session sets and can read back.
// The remaining calls are empty or return fixed answers, so no overlay, permission or history work
// is timed.
class Host final : public RecordingHost {
 public:
  // Builds a fresh object on each call, so a state handed out earlier does not change when
  // setRecorderState runs later. Fields other than recorderState keep their defaults.
  CoordinatorStatePtr state() const override {
    auto state = std::make_shared<OrvaneCoordinatorState>();
    state->recorderState = recorder;
    return state;
  }
  std::optional<RecordingMode> activeRecordingMode() const override { return mode; }
  void setActiveRecordingMode(std::optional<RecordingMode> m) override { mode = m; }
  bool isShuttingDown() const override { return false; }
  PermissionState permissionState() const override {
    return PermissionState{PermissionStatus::authorized, PermissionStatus::authorized};
  }
  QCoro::Task<void> refreshPermissions() override { co_return; }
  void setRecorderState(RecorderState state) override { recorder = state; }
  void showOverlay(OverlayState) override {}
  void hideOverlay() override {}
  void setLivePreviewText(const QString&) override {}
  void setInputLevel(double) override {}
  void setElapsed(Duration) override {}
  void setErrorMessage(std::optional<LocalizedMessage>) override {}
  QCoro::Task<Shared<HistoryRecord>> persistVoiceInputResult(Shared<SpeechTextEnvelope>, QString,
                                                             double) override {
    co_return Shared<HistoryRecord>::of(HistoryRecord{});
  }
  QCoro::Task<void> persistFailedVoiceInput(QString, double, QString) override { co_return; }
  void recordVoiceInputLatencyReport(const QString&) override {}
  void presentToast(ToastItem, std::optional<Millis>) override {}
  void dismissToast(const QString&) override {}
  void setCloudVoiceAvailability(CloudVoiceAvailability) override {}
  QCoro::Task<void> stopMultiSpeakerRecording() override { co_return; }
  RecorderState recorder = RecorderIdle{};
  std::optional<RecordingMode> mode;
};

// One iteration is a whole recording: start, feed audio, stop, wait for the end. The session and
// its fakes are built once and reused by all iterations, and they are declared before the session
// so that they are destroyed after it.
void BM_StopToDelivery(benchmark::State& state) {
  SystemScheduler scheduler;
  SystemClock clock;
  test::FakeAppPaths paths;
  VoiceInputRunDiagnosticsStore diagnostics{
      QDir(paths.appDataDir()).filePath(QStringLiteral("voice-input-diagnostics.json")), clock};
  VoiceInputLatencyDiagnostics latency;
  InstantPolisher polisher;
  TimedDelivery delivery;
  test::FakeAudioCapture capture;
  test::FakeSpeechRecognizer recognizer;
  Host host;
  VoiceInputSessionParts parts{capture,     paths,   clock, scheduler, polisher, delivery,
                               diagnostics, latency, {},    {},        {}};
  parts.choices = [] {
    return VoiceInputChoices{VoiceInputASRProvider::localZEPHNative,
                             VoiceInputProcessingMode::standard};
  };
  // The recognition run is the real one; only the recogniser beneath it is a fake.
  parts.startLocalStreaming = &startLocalVoiceRecognition;
  parts.recognizer = &recognizer;
  DefaultVoiceInputSession session(host, VoiceInputHooks{}, parts);
  // 3,200 bytes are 1,600 16-bit samples. The twenty chunks sent below make 64,000 bytes, which is
  // two seconds of mono sound at 16 kHz and agrees with elapsedValue.
  const QByteArray pcm(3200, '\0');
  double excessMs = 0;
  for (auto _ : state) {
    // Queued before the start so that the answer is ready whenever the run asks for it; each
    // iteration queues one of its own.
    recognizer.streamResults.enqueue(SpeechRecognitionResult{QStringLiteral("hello world")});
    test::runTask(session.start(RecordingStartFacts{}));
    // Fetched after start has completed, because the capture session belongs to this run.
    std::shared_ptr<test::FakeAudioCaptureSession> mic = capture.lastSession();
    for (int i = 0; i < 20; ++i)
      mic->emitPcm(pcm);
    mic->elapsedValue = std::chrono::seconds(2);
    const Steady::time_point stopped = Steady::now();
    session.stop();
    // Waits for the whole run, not just the paste. What follows the paste is not counted, since
    // the time is taken from pastedAt.
    test::runTask(session.runFinished());
    // A paste 352.4 ms after the stop gives 0.3524 s here and adds 2.4 to excessMs.
    const double seconds = std::chrono::duration<double>(delivery.pastedAt - stopped).count();
    state.SetIterationTime(seconds);
    excessMs += seconds * 1000.0 - 350.0;
  }
  state.counters["excess_ms"] = excessMs / static_cast<double>(state.iterations());
}
// Manual time makes the library report the value from SetIterationTime, which leaves starting and
// feeding audio out. With a tail of 350 ms per run, twenty iterations take at least seven seconds.
BENCHMARK(BM_StopToDelivery)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace orvane

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
