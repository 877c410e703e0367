// On-device recognition: real-time factor, and the worker's overhead against the speech
// library called directly in this process (same model, same audio, same call sequence).
//
//   build/bench/ondevice_bench [--benchmark_repetitions=5]
//
// "rtf" is processing time per second of audio. After the runs, the overhead of the worker
// (recogniser time / direct time - 1) is printed per model.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include "core/src/util/clock.h"
#include "core/src/util/scheduler.h"
#include "speech/src/native_zeph_speech_recognizer.h"
#include "speech/src/worker/sherpa_library_binding.h"
#include "speech/src/worker/spawned_zeph_worker.h"
#include "speech/src/worker/worker_session.h"
#include "tests/support/run_task.h"

namespace orvane {
namespace {

constexpr qsizetype kFrameBytes = 3200;
constexpr int kRepeats = 6;  // the speech sample and a second of silence, six times: 15 s

QByteArray benchAudio() {
  QFile file(QStringLiteral(ORVANE_BENCH_SPEECH_WAV));
  file.open(QIODevice::ReadOnly);
  const QByteArray speech = file.readAll().mid(44);
  QByteArray audio;
  for (int i = 0; i < kRepeats; ++i)
    audio += speech + QByteArray(32000, 0);
  return audio;
}

double audioSeconds(const QByteArray& pcm) {
  return static_cast<double>(pcm.size()) / 32000.0;
}

QCoro::AsyncGenerator<QByteArray> framesOf(QByteArray pcm) {
  for (qsizetype pos = 0; pos < pcm.size(); pos += kFrameBytes)
    co_yield pcm.mid(pos, kFrameBytes);
}

void setRtf(benchmark::State& state, double seconds) {
  state.counters["rtf"] =
      benchmark::Counter(seconds * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The library in this process, driven exactly as the worker drives it for one sentence.
void BM_DirectLibrary(benchmark::State& state, const char* model) {
  const auto library = bindSherpaLibrary(QStringLiteral(ORVANE_BENCH_BUILD_DIR "/lib"));
  const auto session = WorkerSession::create(library, QString::fromUtf8(model));
  const QByteArray audio = benchAudio();
  for (auto _ : state) {
    session->startSentence(QString());
    for (qsizetype pos = 0; pos < audio.size(); pos += kFrameBytes)
      session->acceptChunk(
          QByteArrayView(audio).sliced(pos, std::min(kFrameBytes, audio.size() - pos)), false);
    benchmark::DoNotOptimize(session->finish());
  }
  setRtf(state, audioSeconds(audio));
}

// The same audio through the recogniser: worker process, framing and the pipe included.
void BM_Recognizer(benchmark::State& state, const char* model) {
  SystemScheduler scheduler;
  SystemClock clock;
  QProcessEnvironment environment;
  environment.insert(QStringLiteral("LUMETH_ZEPH_MODEL_DIR"), QString::fromUtf8(model));
  NativeZephSpeechRecognizer recognizer(
      {ZephModelLocator(environment, QString(), {}),
       NativeZephSpeechRecognizer::spawningWorkers(
           std::nullopt, scheduler,
           QStringLiteral(ORVANE_BENCH_BUILD_DIR "/libexec/orvane-asr-worker")),
       &clock,
       {}});
  test::runTask(recognizer.prepare());
  const QByteArray audio = benchAudio();
  for (auto _ : state)
    benchmark::DoNotOptimize(
        test::runTask(recognizer.transcribeStream(framesOf(audio), {}, {}, {})));
  setRtf(state, audioSeconds(audio));
  test::runTask(recognizer.dispose());
}

// One 100 ms frame to the worker and its answer back, with no sentence open: the price the
// worker adds to every frame, whatever the model.
void BM_WorkerRoundTrip(benchmark::State& state) {
  SystemScheduler scheduler;
  SpawnedZephWorker::Options options;
  options.program = QStringLiteral(ORVANE_BENCH_BUILD_DIR "/libexec/orvane-asr-worker");
  options.scheduler = &scheduler;
  const auto worker = test::runTask(SpawnedZephWorker::spawn(std::move(options)));
  const QByteArray frame(kFrameBytes, 0);
  for (auto _ : state)
    benchmark::DoNotOptimize(test::runTask(worker->acceptChunk(frame)));
  test::runTask(worker->shutdown());
}

BENCHMARK(BM_WorkerRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_DirectLibrary, toy, ORVANE_BENCH_TOY_MODEL)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Recognizer, toy, ORVANE_BENCH_TOY_MODEL)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_DirectLibrary, costly, ORVANE_BENCH_COSTLY_MODEL)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Recognizer, costly, ORVANE_BENCH_COSTLY_MODEL)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Keeps the real time per iteration of each benchmark (the median of its repetitions when
// there are several) to print the worker's overhead at the end.
class OverheadReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.iterations <= 0)
        continue;
      const double perIteration = run.real_accumulated_time / static_cast<double>(run.iterations);
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        medians_[run.run_name.str()] = perIteration;
      else if (run.run_type == Run::RT_Iteration)
        single_[run.run_name.str()] = perIteration;
    }
  }

  // Measured: recogniser time against direct time. Estimated: the round trips of one run
  // (a start, every frame, a finish) against direct time; it is steady under load, where the
  // measured figure swings with the other processes of the machine.
  void printOverhead(double frames) const {
    const double roundTrip = mean("BM_WorkerRoundTrip/real_time");
    for (const char* model : {"toy", "costly"}) {
      const double direct = mean(std::string("BM_DirectLibrary/") + model + "/real_time");
      const double worker = mean(std::string("BM_Recognizer/") + model + "/real_time");
      if (direct > 0 && worker > 0)
        std::printf("worker overhead (%s model), measured: %+.1f %% (%.2f ms vs %.2f ms per run)\n",
                    model, 100.0 * (worker / direct - 1.0), worker * 1000, direct * 1000);
      if (direct > 0 && roundTrip > 0)
        std::printf("worker overhead (%s model), from the round trip: %.1f %% (%.0f x %.1f us)\n",
                    model, 100.0 * roundTrip * (frames + 2) / direct, frames + 2, roundTrip * 1e6);
    }
  }

 private:
  double mean(const std::string& name) const {
    if (auto found = medians_.find(name); found != medians_.end())
      return found->second;
    auto found = single_.find(name);
    return found == single_.end() ? 0 : found->second;
  }
  std::map<std::string, double> medians_;
  std::map<std::string, double> single_;
};

}  // namespace
}  // namespace orvane

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  orvane::OverheadReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printOverhead(std::ceil(static_cast<double>(orvane::benchAudio().size()) /
                                   static_cast<double>(orvane::kFrameBytes)));
  benchmark::Shutdown();
  return 0;
}
