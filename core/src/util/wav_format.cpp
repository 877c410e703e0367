#include "core/src/util/wav_format.h"

#include <algorithm>

namespace orvane {

namespace {

void appendLe(QByteArray& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::uint32_t clampTo32(std::uint64_t value) {
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(value, 0xFFFFFFFFu));
}

}  // namespace

QByteArray buildWavHeader(const WavFormat& format, std::uint64_t dataLength) {
  QByteArray header;
  header.reserve(44);
  header.append("RIFF", 4);
  appendLe(header, clampTo32(dataLength + 36), 4);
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
  appendLe(header, clampTo32(dataLength), 4);
  return header;
}

}  // namespace orvane
