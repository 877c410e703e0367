// Streams 60 s of dictation audio through a cloud voice run to the loopback service, which
// answers every message at once, and reports the latency the run adds between sending the last
// audio frame and receiving the final text.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "core/src/api/api_client.h"
#include "core/src/ports/audio_capture_session.h"
#include "core/src/util/clock.h"
#include "core/src/util/scheduler.h"
#include "core/src/voice/cloud_voice_run.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_audio_capture_session.h"
#include "tests/support/service/loopback_service.h"
#include "tests/support/service/voice_pcm_responder.h"

namespace orvane {
namespace {

constexpr qsizetype kChunkBytes = 3'200;            // 100 ms of 16 kHz mono s16le
// 1,920,000 bytes, or 600 chunks. It must stay a multiple of kChunkBytes, because the loop below
// leaves exactly one chunk for the latency measurement.
constexpr qsizetype kAudioBytes = 60 * 16'000 * 2;  // 60 s
const QByteArray kCapabilities =
    R"({"release":"r","capabilities":[{"id":"voice_transcription","status":"available",)"
    R"("constraints":{"hotwords":true,"streaming":true,"stream_protocol":"voice-pcm-v1"}}]})";

QCoro::Task<QString> credential() {
  co_return QStringLiteral("bench-credential");
}

// Stands in for batch transcription. Its default result does not carry the expected text, so a run
// that ended with it would fail the check at the end of the iteration.
QCoro::Task<SpeechRecognitionResult> noBatch(CancellationToken) {
  co_return SpeechRecognitionResult{};
}

void BM_StreamSixtySeconds(benchmark::State& state) {
  // The service, scheduler, clock and client are set up once and shared by the iterations; each
  // iteration gets its own capture and run.
  test::LoopbackService service;
  service.respondJson("GET", "/api/client/v1/capabilities", 200, kCapabilities);
  service.acceptWebSockets("/api/client/v1/voice/transcription-stream",
                           [](test::WebSocketPeer& peer) {
                             test::answerVoicePcmAtOnce(peer, QStringLiteral("final text"));
                           });
  SystemScheduler scheduler;
  SystemClock clock;
  ApiClient client(QStringLiteral("bench"), ClientApiConfig(service.baseUrl()), scheduler);
  const QByteArray chunk(kChunkBytes, '\x01');
  double latencyTotalUs = 0;
  double streamTotalMs = 0;

  for (auto _ : state) {
    test::FakeAudioCaptureSession capture(AudioFileFormat::wavPcm16Mono16k,
                                          RecordingMode::singleSpeaker, QString(), true);
    CloudVoiceRunRequest request;
    request.client = &client;
    request.deviceCredential = credential;
    request.onAvailability = [](CloudVoiceAvailability) {};
    request.batchTranscriber = noBatch;
    request.capture = &capture;
    request.scheduler = &scheduler;
    request.clock = &clock;
    QElapsedTimer streaming;
    streaming.start();
    std::shared_ptr<CloudVoiceRun> run = CloudVoiceRun::start(std::move(request));
    bool finished = false;
    std::optional<SpeechRecognitionResult> result;
    // The lambda captures nothing: a coroutine's parameters live in its frame, while captures
    // would live in the lambda object. The run is passed by value, which keeps it alive while its
    // task is awaited.
    auto observe = [](std::shared_ptr<CloudVoiceRun> run, bool& finished,
                      std::optional<SpeechRecognitionResult>& result) -> QCoro::Task<void> {
      // A failed run leaves result empty but still sets finished, so the wait below ends and the
      // check on the text reports the failure.
      try {
        result = co_await run->task();
      } catch (...) {
      }
      finished = true;
    };
    observe(run, finished, result);
    if (!testing::runEventsUntil([&] { return run->phase() == CloudVoicePhase::streaming; })) {
      state.SkipWithError("the stream did not become ready");
      break;
    }
    // Everything but the last chunk, each sent and acknowledged before the next comes.
    for (qsizetype sent = 0; sent + kChunkBytes < kAudioBytes; sent += kChunkBytes) {
      capture.emitPcm(chunk);
      testing::runEventsUntil([&] { return run->ackedBytes() == sent + kChunkBytes; });
    }
    QElapsedTimer latency;
    latency.start();
    capture.emitPcm(chunk);  // the last frame goes out at once: the window is empty
    QCoro::waitFor(run->finish());
    // The result arrives through the observing coroutine, so finish() returning is not enough: the
    // event loop runs until that coroutine has stored it.
    testing::runEventsUntil([&] { return finished; });
    const qint64 latencyNs = latency.nsecsElapsed();
    if (!result || result->text != QLatin1String("final text")) {
      state.SkipWithError("the run did not end with the final text");
      break;
    }
    // Only iterations that passed the check are added. The stream total runs from before the run's
    // start, so it also holds the time to become ready.
    latencyTotalUs += static_cast<double>(latencyNs) / 1000.0;
    streamTotalMs += static_cast<double>(streaming.nsecsElapsed()) / 1e6;
  }
  state.counters["last_frame_to_final_us"] =
      benchmark::Counter(latencyTotalUs, benchmark::Counter::kAvgIterations);
  state.counters["stream_60s_ms"] =
      benchmark::Counter(streamTotalMs, benchmark::Counter::kAvgIterations);
}
// Wall time is reported because the thread's processor time would leave out the waits for the
// sockets.
BENCHMARK(BM_StreamSixtySeconds)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
}  // namespace orvane

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);  // sockets and timers run on the event loop
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
