#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "core/src/audio/byte_source.h"
#include "core/src/audio/wav_source_info.h"

namespace orvane {

// Converts a WAV source in any common layout to 16-bit mono PCM at 16 kHz, piece by piece:
// a source that already is 16-bit mono at 16 kHz passes through untouched, any other is
// decoded to mono, resampled and quantised. Memory stays bounded by the piece size whatever
// the source's length.
class WavPcm16kReader {
 public:
  using Sink = std::function<void(std::span<const int16_t>)>;

  // The lowest source rate converted; below it a source is refused before anything is
  // allocated for its output.
  static constexpr int64_t kMinSourceSampleRate = 1000;

  // Parses the container (AudioConversionException when it cannot be read); checks the sample
  // form and the rate (AudioConversionException below kMinSourceSampleRate,
  // InvalidArgumentException for 0) unless the source passes through.
  explicit WavPcm16kReader(const ByteSource& source);

  const WavSourceInfo& sourceInfo() const { return info_; }
  bool passesThrough() const { return passThrough_; }
  // The number of 16 kHz samples the conversion gives.
  int64_t outputSamples() const { return outputSamples_; }
  // Hands the whole output to `sink` in consecutive pieces of at most about 32,768 samples.
  void run(const Sink& sink);

 private:
  const ByteSource& source_;
  WavSourceInfo info_;
  bool passThrough_ = false;
  int64_t outputSamples_ = 0;
};

}  // namespace orvane
