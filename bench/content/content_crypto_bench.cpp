// Chunked content encryption.
//   content_crypto_bench                      throughput (Google Benchmark)
//   content_crypto_bench --peak-memory [GIB]  encrypts a GIB-sized file (default 1) and prints
//                                             the time and the peak resident memory
//
// BM_OpensslGcm16K is what `openssl speed -evp aes-256-gcm` measures at its 16 KiB size: one
// context, a fresh nonce per buffer, no associated data; the content objects must reach at
// least 80 % of it.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "core/src/crypto/content_crypto.h"

namespace {

using orvane::ContentCrypto;
using orvane::ContentStreamParams;

// AES-256 takes a key of 32 bytes, and EVP_EncryptInit_ex reads that many through a bare pointer,
// so the length must stay.
const QByteArray kKey(32, '\x42');
const ContentStreamParams kParams{QStringLiteral("0f6c1f8e-3c3a-4a55-9a62-3b1f6b1d2e77"),
                                  QStringLiteral("audio"), 1};

// Cheap, repeatable filler. The cast keeps bits 3 to 10 of i * 131, so the bytes repeat every
// 2048. The 64-bit index matters: at 64 MiB the product reaches about 8.8e9, too large for an int.
QByteArray pattern(qint64 length) {
  QByteArray bytes(length, Qt::Uninitialized);
  for (qint64 i = 0; i < length; ++i)
    bytes[i] = static_cast<char>((i * 131) >> 3);
  return bytes;
}

void BM_OpensslGcm16K(benchmark::State& state) {
  const qint64 size = state.range(0);
  const QByteArray plain = pattern(size);
  QByteArray out(size, Qt::Uninitialized);
  unsigned char nonce[12] = {};
  unsigned char tag[16];
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  // Sets the cipher and the key once, outside the loop, so the key schedule is not part of the
  // time.
  EVP_EncryptInit_ex(context, EVP_aes_256_gcm(), nullptr,
                     reinterpret_cast<const unsigned char*>(kKey.constData()), nonce);
  for (auto _ : state) {
    ++nonce[0];
    int length = 0;
    // Null for the cipher and the key keeps those already set; only the nonce is replaced.
    EVP_EncryptInit_ex(context, nullptr, nullptr, nullptr, nonce);
    EVP_EncryptUpdate(context, reinterpret_cast<unsigned char*>(out.data()), &length,
                      reinterpret_cast<const unsigned char*>(plain.constData()),
                      static_cast<int>(size));
    // In GCM this writes no further bytes, but it completes the tag, which can be read only
    // afterwards.
    EVP_EncryptFinal_ex(context, reinterpret_cast<unsigned char*>(out.data()) + length, &length);
    EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_GET_TAG, 16, tag);
    benchmark::DoNotOptimize(out.data());
  }
  EVP_CIPHER_CTX_free(context);
  state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_OpensslGcm16K)->Arg(16384)->Arg(65536);

void BM_EncryptBytes(benchmark::State& state) {
  const QByteArray plain = pattern(state.range(0));
  const ContentCrypto crypto;
  for (auto _ : state)
    benchmark::DoNotOptimize(crypto.encryptBytes(plain, kKey, kParams));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EncryptBytes)->Arg(4096)->Arg(65536)->Arg(1 << 20)->Arg(16 << 20);

void BM_EncryptFile(benchmark::State& state) {
  QTemporaryDir dir;
  const QString source = dir.filePath(QStringLiteral("rec.flac"));
  QFile file(source);
  if (!file.open(QIODevice::WriteOnly))
    return state.SkipWithError("cannot write the source");
  file.write(pattern(state.range(0)));
  // Closing flushes the buffered bytes, so the encryption finds the whole source on disk.
  file.close();
  const ContentCrypto crypto;
  // Nothing sets it, so the encryption runs to its end; the call merely needs a flag to watch.
  const std::atomic<bool> cancelled{false};
  for (auto _ : state)
    crypto.encryptFileBlocking(source, dir.filePath(QStringLiteral("rec.enc")), cancelled, kKey,
                               kParams);
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EncryptFile)->Arg(64 << 20)->Unit(benchmark::kMillisecond);

// The kernel's high-water mark of resident memory. substr(6) drops "VmHWM:", and stol skips the
// blanks and stops before the unit. Gives -1 if the field is not found.
long peakResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0)
      return std::stol(line.substr(6));
  }
  return -1;
}

int runPeakMemory(double gib) {
  QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/content-bench-XXXXXX"));
  const QString source = dir.filePath(QStringLiteral("large.flac"));
  // Fractions work: 0.5 gives 536,870,912 bytes.
  const qint64 total = static_cast<qint64>(gib * (1LL << 30));
  {
    // The inner scope closes the file, and so flushes it, before it is encrypted.
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly))
      return 1;
    // Writing one 1 MiB chunk again and again keeps the making of the file from raising the peak
    // by its size. The last write is cut to what is left: 1.5 MiB is written as 1 MiB and 0.5 MiB.
    const QByteArray chunk = pattern(1 << 20);
    for (qint64 written = 0; written < total; written += chunk.size())
      file.write(chunk.constData(), std::min<qint64>(chunk.size(), total - written));
  }
  // The peak never falls, so the later difference shows only what the encryption needed beyond the
  // peak reached so far.
  const long before = peakResidentKiB();
  const ContentCrypto crypto;
  const std::atomic<bool> cancelled{false};
  QElapsedTimer timer;
  timer.start();
  const auto result = crypto.encryptFileBlocking(source, dir.filePath(QStringLiteral("large.enc")),
                                                 cancelled, kKey, kParams);
  const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
  std::printf("plaintext %lld bytes, ciphertext %lld bytes, %lld blocks\n",
              static_cast<long long>(result.plaintextBytes),
              static_cast<long long>(result.ciphertextBytes),
              static_cast<long long>(result.blockCount));
  // Bytes over 2^20 over seconds: 1 GiB in 2 s prints as 512.0 MiB/s.
  std::printf("file to file: %.2f s, %.1f MiB/s\n", seconds,
              static_cast<double>(total) / (1 << 20) / seconds);
  std::printf("peak RSS before %ld KiB, after %ld KiB (growth %ld KiB)\n", before,
              peakResidentKiB(), peakResidentKiB() - before);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Handled before the benchmark library sees the arguments, so this mode runs no benchmarks. atof
  // gives 0 for text that is not a number, which makes an empty source.
  if (argc >= 2 && std::strcmp(argv[1], "--peak-memory") == 0)
    return runPeakMemory(argc >= 3 ? std::atof(argv[2]) : 1.0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
