/*
 * Measures two signals as blocks arrive and derives from them the gain, the report and the scaled
 * output samples. Each add call updates running peaks, sums of squares and a frame count, so block
 * boundaries do not affect the result.
 */
#include "core/src/audio/wav_mix_report.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace orvane {

QString WavMixReport::toString() const {
  return QStringLiteral(
             "WavMixReport(%1f @%2Hz, mic peak %3/rms %4, system peak %5/rms %6, gain %7)")
      .arg(frames)
      .arg(sampleRate)
      .arg(micPeak, 0, 'f', 3)
      .arg(micRms, 0, 'f', 4)
      .arg(systemPeak, 0, 'f', 3)
      .arg(systemRms, 0, 'f', 4)
      .arg(gain, 0, 'f', 3);
}

void WavMixLevels::add(std::span<const int16_t> mic, std::span<const int16_t> system) {
  const size_t n = std::min(mic.size(), system.size());
  for (size_t i = 0; i < n; ++i) {
    const int32_t m = mic[i];
    const int32_t s = system[i];
    // The peak of the sums, not the sum of the peaks: 20000 and -20000 cancel to 0.
    sumPeak_ = std::max(sumPeak_, std::abs(m + s));
    micPeak_ = std::max(micPeak_, std::abs(m));
    systemPeak_ = std::max(systemPeak_, std::abs(s));
    // The largest square, 32768 squared or 2^30, still fits the 32-bit product.
    micSquares_ += static_cast<uint64_t>(m * m);
    systemSquares_ += static_cast<uint64_t>(s * s);
  }
  frames_ += static_cast<int64_t>(n);
}

double WavMixLevels::gain() const {
  // A peak of 40000 gives about 0.819, which brings that sum to 32767.
  return sumPeak_ < 32768 ? 1.0 : 32767.0 / sumPeak_;
}

int16_t WavMixLevels::mixed(int32_t sum, double gain) {
  const double value = std::round(sum * gain);
  return static_cast<int16_t>(std::clamp(value, -32768.0, 32767.0));
}

WavMixReport WavMixLevels::report(int64_t sampleRate) const {
  WavMixReport report;
  report.frames = frames_;
  report.sampleRate = sampleRate;
  report.micPeak = micPeak_ / 32767.0;
  report.systemPeak = systemPeak_ / 32767.0;
  // Without frames the RMS stays 0 instead of dividing by zero.
  if (frames_ > 0) {
    report.micRms = std::sqrt(static_cast<double>(micSquares_) / frames_) / 32767.0;
    report.systemRms = std::sqrt(static_cast<double>(systemSquares_) / frames_) / 32767.0;
  }
  report.gain = gain();
  return report;
}

}  // namespace orvane
