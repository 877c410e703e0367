/*
 * Computes input levels between 0 and 1 for a meter, from raw PCM or from a dB reading, and limits
 * how often they are published. Both level functions end in the same linear dB mapping, so the two
 * sources give comparable values. The throttle holds its own state and takes the time from its
 * caller.
 */
#include "bridge/src/audio/capture_levels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace orvane {

namespace {

// Levels span this range of dB.
constexpr double kFloorDb = -50.0;
// Full level is reached at -50 + 45 = -5 dB; -27.5 dB gives 22.5 / 45 = 0.5.
constexpr double kSpanDb = 45.0;
// The quietest reading a dBFS value is taken as.
constexpr double kLowestDb = -140.0;
// Keeps log10 away from zero: digital silence becomes 20 * log10(1e-7) = -140 dB instead of minus
// infinity.
constexpr double kMinimumRms = 0.0000001;

double levelOfDb(double db) {
  const double level = (db - kFloorDb) / kSpanDb;
  if (std::isnan(level) || level < 0)
    return 0;
  return std::min(level, 1.0);
}

}  // namespace

double levelFromPcm(const QByteArray& bytes) {
  // An odd trailing byte is dropped by the division.
  const qsizetype count = bytes.size() / 2;
  if (count == 0)
    return 0;
  double sum = 0;
  for (qsizetype i = 0; i < count; ++i) {
    // Each byte goes through uint8_t first so that a negative char does not spread its sign into
    // the other half. Bytes 00 80 give 0x8000, which is -32768 and scales to -1.0.
    const auto sample = std::int16_t(std::uint16_t(std::uint8_t(bytes[2 * i])) |
                                     std::uint16_t(std::uint8_t(bytes[2 * i + 1]) << 8));
    const double value = sample / 32768.0;
    sum += value * value;
  }
  const double rms = std::sqrt(sum / double(count));
  return levelOfDb(20.0 * std::log10(std::max(rms, kMinimumRms)));
}

double levelFromDb(double db) {
  if (std::isnan(db))
    return 0;
  return levelOfDb(std::max(db, kLowestDb));
}

bool LevelUpdateThrottle::allow(double nowSeconds) {
  if (nowSeconds < next_)
    return false;
  // Counted from the call that was let through, not from a fixed grid, so late calls push the
  // following ones back.
  next_ = nowSeconds + interval_;
  return true;
}

}  // namespace orvane
