/*
 * Supplies the input file and the memory readings for benchmarks that work on one large file.
 * runBenchmarksOverBigFile writes the file before the benchmarks start and hands its path over
 * through the caller's variable, which the benchmark functions read. The temporary folder lives
 * only as long as that call, so the path must not be used afterwards.
 */
#include "bench/endpoints/big_file.h"

#include <sys/resource.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>

namespace orvane::bench {

void writeBigFile(const QString& path, qint64 bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    throw std::runtime_error("cannot create the big file");
  QByteArray chunk(1 << 20, Qt::Uninitialized);
  for (qsizetype i = 0; i < chunk.size(); ++i)
    chunk[i] = static_cast<char>((i * 131 + 7) & 0xff);
  // The last piece may be short: 2.5 MiB is written as 1 MiB, 1 MiB and 0.5 MiB.
  for (qint64 written = 0; written < bytes; written += chunk.size()) {
    chunk[0] = static_cast<char>(written >> 20);  // no two pieces alike
    file.write(chunk.constData(), std::min<qint64>(chunk.size(), bytes - written));
  }
}

double peakRssMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // KiB on Linux
}

double currentRssMiB() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly))
    return 0;
  // The second field is the resident size in pages: 2,560 pages of 4,096 bytes give 10 MiB.
  const QList<QByteArray> fields = statm.readAll().split(' ');
  if (fields.size() < 2)
    return 0;
  return static_cast<double>(fields[1].toLongLong()) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
         (1024.0 * 1024.0);
}

int runBenchmarksOverBigFile(int argc, char** argv, QString& path, qint64 bytes,
                             benchmark::BenchmarkReporter* reporter) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  path = dir.filePath(QStringLiteral("big.bin"));
  writeBigFile(path, bytes);
  benchmark::Initialize(&argc, argv);
  if (reporter)
    benchmark::RunSpecifiedBenchmarks(reporter);
  else
    benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace orvane::bench
