#pragma once

#include <QByteArray>
#include <chrono>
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

// Where the canonical header keeps its two sizes (4 bytes each, little-endian).
inline constexpr qint64 kWavRiffSizeOffset = 4;
inline constexpr qint64 kWavDataSizeOffset = 40;
inline constexpr qint64 kWavHeaderBytes = 44;
// The two size fields of the canonical header for `dataLength` bytes of samples, as
// buildWavHeader writes them: the RIFF size (data + 36) and the data size.
QByteArray wavRiffSizeField(std::uint64_t dataLength);
QByteArray wavDataSizeField(std::uint64_t dataLength);

// How much recorded audio a recording's header may lag behind: its writer brings the two size
// fields up to date each time this much more has been written, so a file cut off by a crash or
// a kill declares all but the last moments of what it holds (and the start-up recovery reads
// the rest from the file's size). A few bytes written in place, not a flush.
inline constexpr std::chrono::milliseconds kRecordingHeaderRefresh{2000};
// kRecordingHeaderRefresh in bytes of `format`, whole frames.
std::uint64_t recordingHeaderRefreshBytes(const WavFormat& format);

}  // namespace orvane
