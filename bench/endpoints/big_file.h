#pragma once

#include <QString>
#include <QtGlobal>

namespace benchmark {
class BenchmarkReporter;
}

namespace orvane::bench {

// Writes `bytes` of patterned data to `path` in 1 MiB pieces.
void writeBigFile(const QString& path, qint64 bytes);
// The peak resident set size of this process so far, in MiB.
double peakRssMiB();
// The current resident set size of this process, in MiB (from /proc/self/statm).
double currentRssMiB();

// The main of a benchmark program over one big file: starts Qt, writes `bytes` to a file in a
// temporary folder, stores its path in `path`, runs the registered benchmarks and removes the
// folder again. `reporter`, when given, reports the runs in place of the console's default.
int runBenchmarksOverBigFile(int argc, char** argv, QString& path, qint64 bytes,
                             benchmark::BenchmarkReporter* reporter = nullptr);

}  // namespace orvane::bench
