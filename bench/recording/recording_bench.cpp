// Chunk cadence and stop latency of a dictation recorded by the engine's audio recorder from a
// private PulseAudio daemon whose pipe source is fed at real-time pace.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <vector>

#include "bridge/src/audio/engine_recorder_backend.h"
#include "bridge/src/audio/record_audio_capture.h"
#include "engine/plugins/audio_recorder/audio_recorder_plugin.h"
#include "engine/src/engine.h"
#include "tests/bridge/audio/pcm_feeder.h"
#include "tests/support/private_pulse_server.h"
#include "tests/support/run_task.h"
#include "tests/support/wait_until.h"

namespace orvane {
namespace {

using Steady = std::chrono::steady_clock;

// A pulse daemon, its feeder and a capture over the registered plug-in, shared by the runs.
struct Rig {
  Rig() {
    if (!pulse.running())
      return;
    // A 440 Hz tone: every chunk has a level.
    QByteArray tone;
    for (int i = 0; i < 16000; ++i) {
      const auto value = int16_t(8000 * std::sin(2 * M_PI * 440 * i / 16000.0));
      tone.append(char(value & 0xFF));
      tone.append(char((value >> 8) & 0xFF));
    }
    feeder = std::make_unique<test::PcmFeeder>(pulse.pipeSourcePath(), tone);
    orvaneAudioRecorderRegister(&engine);
    engine::BinaryMessenger* messenger = &engine.applicationMessenger();
    capture = std::make_unique<RecordAudioCapture>(
        [messenger] { return std::make_unique<EngineRecorderBackend>(*messenger); }, clock, nullptr,
        [] { return false; }, folder.path());
  }
  bool ready() const { return capture && feeder->isRunning(); }

  testing::PrivatePulseServer pulse{testing::PrivatePulseServer::Options{.pipeSource = true}};
  QTemporaryDir folder;
  SystemClock clock;
  engine::Engine engine;
  std::unique_ptr<test::PcmFeeder> feeder;
  std::unique_ptr<RecordAudioCapture> capture;
};

// Made by main() after the application object and released before it.
Rig* gRig = nullptr;

Rig& rig() {
  return *gRig;
}

std::shared_ptr<AudioCaptureSession> startDictation() {
  return test::runTask(rig().capture->start(AudioFileFormat::wavPcm16Mono16k,
                                            RecordingMode::singleSpeaker,
                                            rig().folder.filePath("bench.wav"), true));
}

// One second of chunks per iteration: the mean interval and its standard deviation.
void BM_ChunkInterval(benchmark::State& state) {
  if (!rig().ready()) {
    state.SkipWithError("no PulseAudio daemon");
    return;
  }
  std::vector<double> intervals;
  for (auto _ : state) {
    auto session = startDictation();
    std::vector<Steady::time_point> arrivals;
    QObject::connect(session.get(), &AudioCaptureSession::pcmChunk,
                     [&](const QByteArray&) { arrivals.push_back(Steady::now()); });
    test::runTask(test::waitUntil([&] { return arrivals.size() >= 21; }));
    test::runTask(session->stop());
    // The first chunk carries what queued while the stream started: measured from the second.
    for (size_t i = 2; i < arrivals.size(); ++i)
      intervals.push_back(
          std::chrono::duration<double, std::milli>(arrivals[i] - arrivals[i - 1]).count());
  }
  double mean = 0;
  for (double interval : intervals)
    mean += interval;
  mean /= double(intervals.size());
  double variance = 0;
  for (double interval : intervals)
    variance += (interval - mean) * (interval - mean);
  state.counters["interval_ms"] = mean;
  state.counters["jitter_ms"] = std::sqrt(variance / double(intervals.size()));
  state.counters["max_ms"] = *std::max_element(intervals.begin(), intervals.end());
}
BENCHMARK(BM_ChunkInterval)->Unit(benchmark::kMillisecond)->Iterations(5);

// From stop() to its result, after half a second of recording: the wait for the end of the PCM
// stream is part of it.
void BM_DictationStop(benchmark::State& state) {
  if (!rig().ready()) {
    state.SkipWithError("no PulseAudio daemon");
    return;
  }
  for (auto _ : state) {
    auto session = startDictation();
    qsizetype bytes = 0;
    QObject::connect(session.get(), &AudioCaptureSession::pcmChunk,
                     [&](const QByteArray& chunk) { bytes += chunk.size(); });
    test::runTask(test::waitUntil([&] { return bytes >= 16000; }));
    const Steady::time_point stopping = Steady::now();
    test::runTask(session->stop());
    state.SetIterationTime(std::chrono::duration<double>(Steady::now() - stopping).count());
  }
}
BENCHMARK(BM_DictationStop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace orvane

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  auto rig = std::make_unique<orvane::Rig>();
  orvane::gRig = rig.get();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  orvane::gRig = nullptr;
  rig.reset();
  return 0;
}
