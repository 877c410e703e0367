/*
 * Reads interleaved WAV frames from a byte source and averages the channels of each into one real
 * number. The constructor refuses sample forms that sampleAt has no case for, and each next call
 * then continues where the last one stopped. The raw byte buffer is kept between calls.
 */
#include "core/src/audio/wav_mono_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/src/audio/wav_source_parser.h"

namespace orvane {

namespace {

// One little-endian sample at `p`, scaled to the nominal range.
double sampleAt(const uint8_t* p, int bits, WavSampleEncoding encoding) {
  if (encoding == WavSampleEncoding::floatingPoint) {
    if (bits == 32) {
      const uint32_t raw = p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t{p[3]} << 24);
      float value;
      std::memcpy(&value, &raw, 4);
      return value;
    }
    uint64_t raw = 0;
    for (int i = 7; i >= 0; --i)
      raw = (raw << 8) | p[i];
    double value;
    std::memcpy(&value, &raw, 8);
    return value;
  }
  switch (bits) {
    case 8:
      // 8-bit samples are unsigned with silence at 128: 0 gives -1 and 255 gives about 0.992.
      return (int{p[0]} - 128) / 128.0;
    case 16:
      return static_cast<int16_t>(p[0] | (p[1] << 8)) / 32768.0;
    case 24: {
      // The three bytes fill the top of the word, so shifting back down copies the sign: FF FF FF
      // becomes -256, then -1.
      const int32_t value = static_cast<int32_t>((uint32_t{p[0]} << 8) | (uint32_t{p[1]} << 16) |
                                                 (uint32_t{p[2]} << 24)) >>
                            8;
      return value / 8388608.0;
    }
    default:
      return static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t{p[3]} << 24)) /
             2147483648.0;
  }
}

}  // namespace

// The source is held by reference and must outlive the decoder; the layout is copied.
WavMonoDecoder::WavMonoDecoder(const ByteSource& source, const WavSourceInfo& info)
    : source_(source), info_(info) {
  requireDecodableWav(info_);
}

void WavMonoDecoder::next(int64_t maxFrames, std::vector<double>& out) {
  // A negative maxFrames counts as 0, which also keeps the clamp bounds in order.
  const int64_t frames = std::clamp<int64_t>(framesLeft(), 0, std::max<int64_t>(maxFrames, 0));
  out.resize(static_cast<size_t>(frames));
  if (frames == 0)
    return;
  const int64_t frameBytes = info_.frameBytes();
  raw_.resize(static_cast<qsizetype>(frames * frameBytes));
  source_.read(info_.dataOffset + nextFrame_ * frameBytes,
               std::span<char>(raw_.data(), static_cast<size_t>(raw_.size())));
  // Advanced only after the read returns, so a read that throws does not skip frames.
  nextFrame_ += frames;

  const auto* p = reinterpret_cast<const uint8_t*>(raw_.constData());
  const int bits = info_.bitsPerSample;
  const int step = info_.bytesPerSample();
  const int channels = info_.channels;
  for (int64_t f = 0; f < frames; ++f) {
    double sum = 0;
    for (int c = 0; c < channels; ++c, p += step)
      sum += sampleAt(p, bits, info_.encoding);
    out[static_cast<size_t>(f)] = sum / channels;
  }
}

}  // namespace orvane
