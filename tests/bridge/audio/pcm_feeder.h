#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <thread>

namespace orvane::test {

// Feeds 16 kHz mono s16le samples into a pipe source at real-time pace from a thread of its
// own, looping `samples`, until it is destroyed. Byte n of what it wrote is
// samples[n % samples.size()].
class PcmFeeder {
 public:
  // Every write carries this much audio.
  static constexpr int kBlockMs = 10;

  PcmFeeder(const QString& fifoPath, QByteArray samples);
  ~PcmFeeder();
  PcmFeeder(const PcmFeeder&) = delete;
  PcmFeeder& operator=(const PcmFeeder&) = delete;

  bool isRunning() const { return fd_ >= 0; }

 private:
  void run();

  QByteArray samples_;
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace orvane::test
