#pragma once

#include <QByteArray>
#include <cstdint>

namespace orvane {

// The sample layout of a PCM WAV file.
struct WavFormat {
  std::uint32_t sampleRate = 16000;  // Hz
  int channels = 1;
  int bitsPerSample = 16;

  // Bytes per frame: channels × bits ÷ 8.
  int blockAlign() const { return channels * bitsPerSample / 8; }
  // Bytes per second: sample rate × block align.
  std::int64_t byteRate() const { return std::int64_t(sampleRate) * blockAlign(); }

  bool operator==(const WavFormat&) const = default;
};

// The format of every recording the application writes: 16 kHz, mono, 16-bit.
inline constexpr WavFormat kRecordingWavFormat{16000, 1, 16};

// The canonical 44-byte header of a PCM WAV file: "RIFF" size "WAVE", a 16-byte "fmt " chunk
// (tag 1), then the "data" chunk header; integers little-endian. No pad byte is implied for an
// odd data length. Sizes that do not fit 32 bits are written as 0xFFFFFFFF, the value streaming
// writers leave, which readers take as "up to the end of the file".
QByteArray buildWavHeader(const WavFormat& format, std::uint64_t dataLength);

}  // namespace orvane
