#pragma once

#include <QByteArray>

namespace orvane {

// The input level (0..1) of 16-bit little-endian PCM: its RMS in dB, mapped from -50..-5 dB.
// No whole sample gives 0.
double levelFromPcm(const QByteArray& bytes);
// The level of a dBFS reading, mapped the same way; not a number gives 0.
double levelFromDb(double db);

// Lets a level through at most once per interval.
class LevelUpdateThrottle {
 public:
  explicit LevelUpdateThrottle(double intervalSeconds) : interval_(intervalSeconds) {}
  // Whether a level may be published at `nowSeconds`; when it may, the next one waits.
  bool allow(double nowSeconds);

 private:
  double interval_;
  double next_ = 0;
};

}  // namespace orvane
