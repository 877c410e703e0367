#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

namespace orvane::test {

// Feeds 16 kHz mono s16le samples into a pipe source at real-time pace from a thread of its
// own, looping `samples`, until it is destroyed. Byte n of what it wrote is
// samples[n % samples.size()]
// while nothing is given to playOnce.
class PcmFeeder {
 public:
  // Every write carries this much audio.
  static constexpr int kBlockMs = 10;
  // How far the feeder may fall behind its pace (a write that waited on the source, a loaded
  // machine) before it gives up catching up: the time behind is then skipped, not fed.
  static constexpr std::chrono::milliseconds kLagBound{200};
  // What a live feeder lets wait in the pipe: a source reading at its pace takes each write
  // before the next one comes.
  static constexpr int kLiveBacklogBlocks = 2;

  // `live`: as a microphone, what the source does not read in time is lost (the pipe never
  // holds more than kLiveBacklogBlocks writes); otherwise the pipe keeps it (up to its size)
  // for a source that reads later.
  PcmFeeder(const QString& fifoPath, QByteArray samples, bool live = false);
  ~PcmFeeder();
  PcmFeeder(const PcmFeeder&) = delete;
  PcmFeeder& operator=(const PcmFeeder&) = delete;

  bool isRunning() const { return fd_ >= 0; }

  // Plays `once` a single time, after what was queued before, and then goes back to looping
  // the samples: a microphone that hears silence, then someone speaking, then silence again.
  void playOnce(const QByteArray& once);
  // Whether everything given to playOnce has been written.
  bool playedAll() const;
  // The time skipped so far: what a microphone heard while the feeder was kept from writing.
  std::chrono::microseconds skipped() const { return std::chrono::microseconds(skippedUs_); }
  // How many bytes of sound the microphone has heard so far (whole blocks of kBlockMs each):
  // written into the pipe, or lost by a live feeder.
  qint64 bytesWritten() const { return written_; }

 private:
  void run();

  // The next byte: a queued one first, else the loop's.
  char nextByte(qsizetype& loopAt);

  QByteArray samples_;
  bool live_ = false;
  mutable std::mutex queueLock_;
  std::deque<char> queued_;
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<qint64> skippedUs_{0};
  std::atomic<qint64> written_{0};
  std::thread thread_;
};

}  // namespace orvane::test
