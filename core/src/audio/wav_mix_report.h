#pragma once

#include <QString>
#include <cstdint>
#include <span>
#include <vector>

namespace orvane {

// Levels of a microphone + system-audio mix: peaks and RMS relative to 32767, and the one
// gain applied to the whole sum so that nothing clips.
struct WavMixReport {
  int64_t frames = 0;
  int64_t sampleRate = 0;
  double micPeak = 0;
  double systemPeak = 0;
  double micRms = 0;
  double systemRms = 0;
  double gain = 1;

  // "WavMixReport(<frames>f @<rate>Hz, mic peak 0.500/rms 0.1234, system peak .../rms ...,
  // gain 1.000)"
  QString toString() const;

  bool operator==(const WavMixReport&) const = default;
};

struct WavMixResult {
  std::vector<int16_t> samples;
  WavMixReport report;

  bool operator==(const WavMixResult&) const = default;
};

// The running measurements of a mix, fed block by block; the shorter input is silence past
// its end. The gain is known only once every block has been seen, so a streamed mix reads
// its inputs twice: once here, once to write.
class WavMixLevels {
 public:
  // Equal-length blocks of the two inputs at the same positions.
  void add(std::span<const int16_t> mic, std::span<const int16_t> system);

  double gain() const;
  WavMixReport report(int64_t sampleRate) const;
  // One output sample: sum × gain to the nearest integer (halves away from zero), clamped.
  static int16_t mixed(int32_t sum, double gain);

 private:
  int64_t frames_ = 0;
  int32_t sumPeak_ = 0;
  int32_t micPeak_ = 0;
  int32_t systemPeak_ = 0;
  uint64_t micSquares_ = 0;
  uint64_t systemSquares_ = 0;
};

}  // namespace orvane
