// Benchmarks of the own FLAC encoder.
//
//   flac_bench [benchmark flags]        speed and size on 5 minutes of 16 kHz speech with
//                                       noise, beside libFLAC at level 5 (what `flac -5` runs)
//   flac_bench --encode IN.wav OUT.flac encodes one file with the own encoder, so that its
//                                       output can be checked with other tools
//   flac_bench --peak-memory [HOURS]    peak memory of mixing and encoding a long meeting
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <cstring>

#include "bench/flac/peak_memory.h"
#include "bench/flac/reference_encoder.h"
#include "bench/flac/speech_input.h"
#include "core/src/audio/byte_source.h"
#include "core/src/audio/flac_encoder.h"
#include "core/src/audio/flac_stream_encoder.h"
#include "core/src/audio/wav_pcm16k_reader.h"

namespace {

using namespace orvane;

// At 16 kHz this makes 4.8 million samples, or 9.6 MB of PCM.
constexpr int kSeconds = 5 * 60;

// Synthesised on the first call and kept, so both encoders and the closing comparison work on the
// same samples.
std::vector<int16_t>& input() {
  static std::vector<int16_t> samples = bench::speechWithNoise(kSeconds);
  return samples;
}

QByteArray inputBytes() {
  return QByteArray(reinterpret_cast<const char*>(input().data()),
                    static_cast<qsizetype>(input().size() * 2));
}

// Throughput counts the PCM bytes taken in, not the FLAC bytes produced, so an encoder that
// compresses better does not look slower.
void reportSize(benchmark::State& state, qsizetype bytes) {
  state.counters["flac_bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(input().size() * 2));
}

void BM_OwnEncoder(benchmark::State& state) {
  // The copy into a byte array is made before the loop and stays out of the timing.
  const QByteArray pcm = inputBytes();
  qsizetype size = 0;
  for (auto _ : state) {
    const QByteArray flac = FlacEncoder::encodePcm16Mono(pcm);
    size = flac.size();
    benchmark::DoNotOptimize(flac.constData());
  }
  reportSize(state, size);
}
BENCHMARK(BM_OwnEncoder)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LibFlacLevel5(benchmark::State& state) {
  qsizetype size = 0;
  for (auto _ : state) {
    const QByteArray flac = bench::encodeWithLibFlac(input());
    size = flac.size();
    benchmark::DoNotOptimize(flac.constData());
  }
  reportSize(state, size);
}
BENCHMARK(BM_LibFlacLevel5)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Keeps each benchmark's time per run and output size for the closing comparison.
class ComparingReporter : public benchmark::ConsoleReporter {
 public:
  // Passes the runs on to the console first, so the usual table still appears, then stores what
  // printComparison needs.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      // Aggregates such as means are not single measurements, and a run with no iterations would
      // divide by zero below.
      if (run.run_type != Run::RT_Iteration || run.iterations == 0)
        continue;
      // The bare function name is the key. The full run name also carries settings such as the
      // minimum time, and the lookups in printComparison would then miss it.
      Result& r = results_[run.run_name.function_name];
      // The accumulated time is the sum over the iterations: 4 s over 20 iterations is stored as
      // 0.2 s.
      r.seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
      const auto size = run.counters.find("flac_bytes");
      if (size != run.counters.end())
        r.bytes = size->second.value;
    }
  }

  void printComparison() const {
    const auto own = results_.find("BM_OwnEncoder");
    const auto ref = results_.find("BM_LibFlacLevel5");
    // A benchmark filter can leave one of the two out; there is then nothing to compare and
    // nothing is printed.
    if (own == results_.end() || ref == results_.end())
      return;
    const double pcmBytes = static_cast<double>(input().size() * 2);
    std::printf("\n%d s of 16 kHz mono speech with noise (%.0f PCM bytes)\n", kSeconds, pcmBytes);
    std::printf("  %-22s %12s %8s %10s %10s\n", "encoder", "bytes", "ratio", "ms", "x realtime");
    for (const auto& [name, r] :
         {std::pair{"own encoder", own->second}, std::pair{"libFLAC -5", ref->second}})
      std::printf("  %-22s %12.0f %8.4f %10.2f %10.0f\n", name, r.bytes, r.bytes / pcmBytes,
                  r.seconds * 1000, kSeconds / r.seconds);
    // Positive means the own output is larger: 3,090,000 bytes against 3,000,000 prints +3.00 %.
    std::printf("  size: own is %+.2f %% against libFLAC -5 (target within 3 %%)\n",
                100.0 * (own->second.bytes / ref->second.bytes - 1.0));
    // The reference time is divided by the own time, so above 1 the own encoder is the faster: 60
    // ms against 40 ms prints 1.50x.
    std::printf("  speed: own is %.2fx libFLAC -5 (target at least 1x)\n",
                ref->second.seconds / own->second.seconds);
  }

 private:
  struct Result {
    double seconds = 0;
    double bytes = 0;
  };
  std::map<std::string, Result> results_;
};

int encodeFile(const QString& inputPath, const QString& outputPath) {
  QFile in(inputPath);
  QFile out(outputPath);
  // The input is opened before the output, so a mistyped input path does not truncate an existing
  // output file.
  if (!in.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot open %s\n", qPrintable(inputPath));
    return 1;
  }
  if (!out.open(QIODevice::ReadWrite | QIODevice::Truncate)) {
    std::fprintf(stderr, "cannot create %s\n", qPrintable(outputPath));
    return 1;
  }
  try {
    FileByteSource source(in);
    WavPcm16kReader reader(source);
    FlacStreamEncoder encoder(out);
    // The reader pushes each block of samples straight into the encoder, so this function never
    // gathers the whole recording itself.
    reader.run([&](std::span<const int16_t> pcm) { encoder.addSamples(pcm); });
    // Must come before the totals are printed, as the encoder may still hold samples that have not
    // been written.
    encoder.finish();
    std::printf("%lld samples at 16 kHz from a %lld Hz source, %lld FLAC bytes\n",
                static_cast<long long>(encoder.totalSamples()),
                static_cast<long long>(reader.sourceInfo().sampleRate),
                static_cast<long long>(out.size()));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Both special modes are handled before the benchmark library sees the arguments. An incomplete
  // call such as "--encode IN.wav" does not match here and ends below as an unrecognised argument,
  // with status 1.
  if (argc == 4 && std::strcmp(argv[1], "--encode") == 0)
    return encodeFile(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
  // The length may be a fraction, such as 0.5 for half an hour; without one it is three hours.
  if (argc >= 2 && std::strcmp(argv[1], "--peak-memory") == 0)
    return bench::runPeakMemory(argc >= 3 ? std::atof(argv[2]) : 3.0);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  input();  // synthesised once, outside the timings
  ComparingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Runs last because the reporter has results only once the benchmarks have finished.
  reporter.printComparison();
  benchmark::Shutdown();
  return 0;
}
