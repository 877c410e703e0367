/*
 * Builds the WAV header and its two size fields as bytes. The field functions also serve the full
 * header, so a size patched in place has the same encoding as one written by buildWavHeader.
 */
#include "core/src/util/wav_format.h"

#include <algorithm>

namespace orvane {

namespace {

// Lowest byte first: 16000 (0x3E80) in 4 bytes gives 80 3E 00 00.
void appendLe(QByteArray& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::uint32_t clampTo32(std::uint64_t value) {
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(value, 0xFFFFFFFFu));
}

QByteArray littleEndian32(std::uint32_t value) {
  QByteArray out;
  appendLe(out, value, 4);
  return out;
}

}  // namespace

QByteArray wavRiffSizeField(std::uint64_t dataLength) {
  // 36 is the 44-byte header less the 8 bytes of "RIFF" and this field itself.
  return littleEndian32(clampTo32(dataLength + 36));
}

QByteArray wavDataSizeField(std::uint64_t dataLength) {
  return littleEndian32(clampTo32(dataLength));
}

// For 16 kHz mono 16-bit: 16000 × 2000 / 1000 = 32000 frames of 2 bytes, so 64000 bytes. The lower
// bounds of 1 keep the result above zero.
std::uint64_t recordingHeaderRefreshBytes(const WavFormat& format) {
  const std::int64_t frames = format.sampleRate * kRecordingHeaderRefresh.count() / 1000;
  return std::uint64_t(std::max<std::int64_t>(frames, 1) * std::max(format.blockAlign(), 1));
}

QByteArray buildWavHeader(const WavFormat& format, std::uint64_t dataLength) {
  QByteArray header;
  header.reserve(44);
  header.append("RIFF", 4);
  header.append(wavRiffSizeField(dataLength));
  header.append("WAVE", 4);
  header.append("fmt ", 4);
  appendLe(header, 16, 4);
  appendLe(header, 1, 2);
  appendLe(header, static_cast<std::uint16_t>(format.channels), 2);
  appendLe(header, format.sampleRate, 4);
  appendLe(header, clampTo32(static_cast<std::uint64_t>(format.byteRate())), 4);
  appendLe(header, static_cast<std::uint16_t>(format.blockAlign()), 2);
  appendLe(header, static_cast<std::uint16_t>(format.bitsPerSample), 2);
  header.append("data", 4);
  header.append(wavDataSizeField(dataLength));
  return header;
}

}  // namespace orvane
