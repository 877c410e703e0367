#pragma once

#include <QByteArrayView>
#include <cstdint>
#include <optional>

namespace orvane {

// What a FLAC stream's STREAMINFO block says about its audio.
struct FlacStreamInfo {
  int64_t sampleRate = 0;    // Hz
  int channels = 0;          // 1-8
  int64_t totalSamples = 0;  // per channel; 0 means the length is not stated

  // totalSamples × 1000 ÷ sampleRate to the nearest millisecond (halves away from zero);
  // 0 when the sample rate is 0.
  int64_t durationMs() const;

  bool operator==(const FlacStreamInfo&) const = default;
};

// Reads the STREAMINFO block that must open a FLAC stream; needs at least the first 42 bytes.
// Throws FlacFormatException when the bytes are not such a stream.
FlacStreamInfo parseFlacStreamInfo(QByteArrayView bytes);

// Offset of the first audio frame: the end of the metadata block flagged as the last one.
// None when the data is not a FLAC stream or its metadata headers run out first.
std::optional<int64_t> flacAudioDataOffset(QByteArrayView bytes);

}  // namespace orvane
