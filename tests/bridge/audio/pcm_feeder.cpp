#include "tests/bridge/audio/pcm_feeder.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>

namespace orvane::test {

namespace {

constexpr int kBytesPerSecond = 16000 * 2;

}  // namespace

PcmFeeder::PcmFeeder(const QString& fifoPath, QByteArray samples) : samples_(std::move(samples)) {
  // The pipe source holds the FIFO open for reading, so this open does not wait.
  fd_ = ::open(fifoPath.toLocal8Bit().constData(), O_WRONLY | O_CLOEXEC);
  if (fd_ >= 0 && !samples_.isEmpty())
    thread_ = std::thread([this] { run(); });
}

PcmFeeder::~PcmFeeder() {
  stop_ = true;
  if (thread_.joinable())
    thread_.join();
  if (fd_ >= 0)
    ::close(fd_);
}

void PcmFeeder::run() {
  // A pipe whose reader went away fails the write instead of ending the process.
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
  const qsizetype block = kBytesPerSecond * kBlockMs / 1000;
  const auto begin = std::chrono::steady_clock::now();
  qsizetype written = 0;
  while (!stop_) {
    QByteArray chunk;
    while (chunk.size() < block)
      chunk.append(samples_[(written + chunk.size()) % samples_.size()]);
    qsizetype at = 0;
    while (at < chunk.size() && !stop_) {
      const ssize_t n = ::write(fd_, chunk.constData() + at, size_t(chunk.size() - at));
      if (n <= 0)
        return;
      at += n;
    }
    written += block;
    // Paced by the total written, so the rate does not drift with the writes' own delays.
    std::this_thread::sleep_until(begin +
                                  std::chrono::microseconds(written * 1'000'000 / kBytesPerSecond));
  }
}

}  // namespace orvane::test
