// Benchmarks of the native audio services.
//
//   native_audio_bench [benchmark flags]   transcoding 60 min of 16 kHz mono and 180 min of
//                                          48 kHz stereo: real-time factor and peak resident
//                                          memory, beside the own encoder (flac_bench --encode,
//                                          run as a child on the same file)
//   native_audio_bench --soak [MINUTES]    system-audio capture on a private PulseAudio daemon
//                                          (10 minutes unless given)
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>
#include <map>
#include <memory>

#include "bench/common/resident_memory.h"
#include "bench/native_audio/capture_soak.h"
#include "bench/native_audio/transcode_inputs.h"
#include "platform/src/services/audio/flac_transcode.h"

namespace {

using namespace orvane;

constexpr double kDefaultSoakMinutes = 10;

// One input per shape, written once and shared by both encoders.
QString input(int minutes, int rate, int channels) {
  // Static, so the inputs outlive the benchmark that first asked for them and are deleted when the
  // program exits.
  static QTemporaryDir folder;
  static std::map<std::tuple<int, int, int>, QString> made;
  const auto key = std::tuple{minutes, rate, channels};
  if (auto found = made.find(key); found != made.end())
    return found->second;
  // The name carries the whole key, so two shapes never share a file.
  const QString path = folder.filePath(
      QStringLiteral("input-%1min-%2hz-%3ch.wav").arg(minutes).arg(rate).arg(channels));
  bench::writeSpeechLikeWav(path, minutes, rate, channels);
  made[key] = path;
  return path;
}

// Sets the same three counters for both encoders so that their rows compare directly. An hour of
// audio encoded in 12 s gives x_realtime 300. The resident peak is divided by 1024 from kilobytes,
// the file size by a million from bytes.
void report(benchmark::State& state, double audioSeconds, double seconds, long peakKb,
            qint64 flacBytes) {
  state.counters["x_realtime"] = audioSeconds / seconds;
  state.counters["peak_rss_MB"] = static_cast<double>(peakKb) / 1024.0;
  state.counters["flac_MB"] = static_cast<double>(flacBytes) / 1e6;
}

void BM_NativeTranscode(benchmark::State& state) {
  const auto minutes = static_cast<int>(state.range(0));
  // The input is written before the loop starts, so making it is not part of the measured time.
  const QString source =
      input(minutes, static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
  QTemporaryDir out;
  for (auto _ : state) {
    // The peak is reset after the input exists and before the clock starts, so that VmHWM, the
    // peak resident size the kernel keeps for this process, reflects the transcoding.
    bench::resetPeak();
    const auto started = std::chrono::steady_clock::now();
    const auto outcome = platform::transcodeToFlacFile(source, out.filePath("native"));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (!std::holds_alternative<platform::TranscodedAudio>(outcome)) {
      state.SkipWithError(
          std::get<platform::AudioTranscodeError>(outcome).message.toStdString().c_str());
      return;
    }
    // UseManualTime makes the library take this value as the iteration's time; the checks and the
    // report around it do not count.
    state.SetIterationTime(seconds);
    report(state, minutes * 60.0, seconds, bench::statusKb("VmHWM"),
           std::get<platform::TranscodedAudio>(outcome).sizeBytes);
  }
}

// The encoder runs as a child process, so its memory peak comes from the child's own resource
// usage and is not mixed with that of this process.
void BM_OwnEncoder(benchmark::State& state) {
  const auto minutes = static_cast<int>(state.range(0));
  const QString source =
      input(minutes, static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
  const QString encoder = QDir(QCoreApplication::applicationDirPath()).filePath("flac_bench");
  // The encoder is looked up in the directory of this executable; without it the benchmark is
  // reported as skipped with an error.
  if (!QFileInfo::exists(encoder)) {
    state.SkipWithError("flac_bench is not built beside this benchmark");
    return;
  }
  QTemporaryDir out;
  const QString flac = out.filePath("own.flac");
  for (auto _ : state) {
    const bench::ChildRun run = bench::runMeasured(encoder, {"--encode", source, flac});
    // Also covers a child that could not be started or was ended by a signal, since runMeasured
    // then leaves a non-zero exit code.
    if (run.exitCode != 0) {
      state.SkipWithError("flac_bench --encode failed");
      return;
    }
    state.SetIterationTime(run.seconds);
    report(state, minutes * 60.0, run.seconds, run.peakResidentKb, QFileInfo(flac).size());
  }
}

// {minutes, sample rate, channels}
BENCHMARK(BM_NativeTranscode)
    ->Args({60, 16000, 1})
    ->Args({180, 48000, 2})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
// The same shapes as above, one pass each: the inputs are long enough that a single run is
// measurable.
BENCHMARK(BM_OwnEncoder)
    ->Args({60, 16000, 1})
    ->Args({180, 48000, 2})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Handled before the benchmark library sees the arguments, because ReportUnrecognizedArguments
  // would reject --soak. It must be the first argument; `--soak 0.5` records for 30 s.
  if (argc >= 2 && std::strcmp(argv[1], "--soak") == 0)
    return bench::runCaptureSoak(argc >= 3 ? std::atof(argv[2]) : kDefaultSoakMinutes);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
