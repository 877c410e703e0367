#include "tests/bridge/audio/pcm_feeder.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>

namespace orvane::test {

namespace {

constexpr int kBytesPerSecond = 16000 * 2;
// How often a blocked write looks whether the feeder is being stopped.
constexpr int kStopCheckMs = 50;

}  // namespace

PcmFeeder::PcmFeeder(const QString& fifoPath, QByteArray samples, bool live)
    : samples_(std::move(samples)), live_(live) {
  // The pipe source holds the FIFO open for reading, so this open does not wait.
  fd_ = ::open(fifoPath.toLocal8Bit().constData(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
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
  auto begin = std::chrono::steady_clock::now();
  qsizetype written = 0;
  qsizetype loopAt = 0;
  while (!stop_) {
    QByteArray chunk;
    {
      const std::lock_guard lock(queueLock_);
      while (chunk.size() < block)
        chunk.append(nextByte(loopAt));
    }
    qsizetype at = 0;
    // A live microphone's sound that nobody reads is gone.
    int waiting = 0;
    if (live_ && ::ioctl(fd_, FIONREAD, &waiting) == 0 && waiting >= kLiveBacklogBlocks * block)
      at = chunk.size();
    while (at < chunk.size() && !stop_) {
      // A source that reads nothing for a while (its server gone, or not reading while no one
      // records) must not keep the feeder from stopping: the write waits in slices.
      pollfd writable{fd_, POLLOUT, 0};
      const int ready = ::poll(&writable, 1, kStopCheckMs);
      if (ready == 0 || (ready < 0 && errno == EINTR))
        continue;
      if (ready < 0 || (writable.revents & (POLLERR | POLLHUP)) != 0)
        return;
      const ssize_t n = ::write(fd_, chunk.constData() + at, size_t(chunk.size() - at));
      if (n < 0 && errno == EAGAIN)
        continue;
      if (n <= 0)
        return;
      at += n;
    }
    written += block;
    written_ = written;
    // Paced by the total written, so the rate does not drift with the writes' own delays. A
    // source that read nothing for a while (no one recorded) is not made up for in a burst: a
    // microphone hears in real time, so the pace starts again from now.
    const auto due = begin + std::chrono::microseconds(written * 1'000'000 / kBytesPerSecond);
    const auto now = std::chrono::steady_clock::now();
    if (now - due > kLagBound) {
      begin += now - due;
      skippedUs_ += std::chrono::duration_cast<std::chrono::microseconds>(now - due).count();
    } else {
      std::this_thread::sleep_until(due);
    }
  }
}

char PcmFeeder::nextByte(qsizetype& loopAt) {
  if (!queued_.empty()) {
    const char byte = queued_.front();
    queued_.pop_front();
    return byte;
  }
  const char byte = samples_[loopAt % samples_.size()];
  ++loopAt;
  return byte;
}

void PcmFeeder::playOnce(const QByteArray& once) {
  const std::lock_guard lock(queueLock_);
  // Whole samples only: the loop goes on at an even byte.
  queued_.insert(queued_.end(), once.begin(), once.begin() + (once.size() & ~qsizetype(1)));
}

bool PcmFeeder::playedAll() const {
  const std::lock_guard lock(queueLock_);
  return queued_.empty();
}

}  // namespace orvane::test
