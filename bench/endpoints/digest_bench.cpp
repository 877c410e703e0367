// SHA-256 of a 1 GiB file: sha256HexOfFile beside the system's `sha256sum` on the same file.
// The file is written to a temporary folder first and removed at the end.
//
//   FileSha256:      our streaming digest (1 MiB reads, OpenSSL).
//   Sha256sumCommand: `sha256sum <file>` as a child process, timed from start to exit.
// Both report bytes per second; the file is in the page cache for both after the first pass.
// The run ends with the ratio of the two.

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QProcess>

#include "bench/common/ratio_report.h"
#include "bench/endpoints/big_file.h"
#include "core/src/content/file_sha256.h"

namespace orvane {
namespace {

constexpr qint64 kFileBytes = qint64(1) << 30;
QString gPath;

void BM_FileSha256(benchmark::State& state) {
  QString digest;
  for (auto _ : state)
    benchmark::DoNotOptimize(digest = sha256HexOfFile(gPath));
  state.SetBytesProcessed(state.iterations() * kFileBytes);
  state.SetLabel(digest.left(16).toStdString());
}

void BM_Sha256sumCommand(benchmark::State& state) {
  QString digest;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(QStringLiteral("sha256sum"), {gPath});
    process.waitForFinished(-1);
    state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    digest = QString::fromLatin1(process.readAllStandardOutput().left(64));
  }
  state.SetBytesProcessed(state.iterations() * kFileBytes);
  state.SetLabel(digest.left(16).toStdString());
}

BENCHMARK(BM_FileSha256)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Sha256sumCommand)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

}  // namespace
}  // namespace orvane

int main(int argc, char** argv) {
  using orvane::bench::RatioReport;
  RatioReport report({RatioReport::Pair{"BM_FileSha256", "BM_Sha256sumCommand"}});
  return orvane::bench::runBenchmarksOverBigFile(argc, argv, orvane::gPath, orvane::kFileBytes,
                                                 &report);
}
