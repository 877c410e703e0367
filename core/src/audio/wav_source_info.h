#pragma once

#include <cstdint>

namespace orvane {

enum class WavSampleEncoding { integer, floatingPoint };

// The layout of a WAV file's samples as its header declares them.
struct WavSourceInfo {
  int64_t sampleRate = 0;  // Hz
  int channels = 0;
  int bitsPerSample = 0;
  WavSampleEncoding encoding = WavSampleEncoding::integer;
  int64_t dataOffset = 0;  // where the sample data begins
  int64_t dataLength = 0;  // bytes of sample data present

  int bytesPerSample() const { return bitsPerSample / 8; }
  int64_t frameBytes() const { return int64_t{bytesPerSample()} * channels; }
  int64_t frameCount() const { return frameBytes() <= 0 ? 0 : dataLength / frameBytes(); }

  bool operator==(const WavSourceInfo&) const = default;
};

}  // namespace orvane
