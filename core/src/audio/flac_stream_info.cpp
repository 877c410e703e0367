/*
 * Reads the metadata at the front of a FLAC stream without decoding audio. One function takes the
 * properties from the fixed first block and throws on a mismatch; the other walks the chain of
 * block headers and returns none instead. Neither needs the other to run first.
 */
#include "core/src/audio/flac_stream_info.h"

#include "core/src/audio/flac_format_exception.h"

namespace orvane {

namespace {

constexpr qsizetype kStreamInfoFileBytes = 42;  // marker, block header and 34-byte body

uint32_t byteAt(QByteArrayView bytes, qsizetype index) {
  // Through uint8_t, so that bytes from 0x80 up are not sign-extended where char is signed.
  return static_cast<uint8_t>(bytes[index]);
}

bool startsWithMarker(QByteArrayView bytes) {
  return bytes.size() >= 4 && bytes.first(4) == QByteArrayView("fLaC");
}

}  // namespace

int64_t FlacStreamInfo::durationMs() const {
  // Also guards the division below, which adds half a divisor to round: at 16000 Hz, 8 samples
  // give 32000 / 32000 = 1 ms, 7 give 30000 / 32000 = 0.
  if (sampleRate <= 0)
    return 0;
  // Both values are non-negative and small enough (36-bit samples) to stay exact.
  return (totalSamples * 2000 + sampleRate) / (2 * sampleRate);
}

FlacStreamInfo parseFlacStreamInfo(QByteArrayView bytes) {
  if (bytes.size() < kStreamInfoFileBytes)
    throw FlacFormatException(QStringLiteral("FLAC stream too short for STREAMINFO"));
  if (!startsWithMarker(bytes))
    throw FlacFormatException(QStringLiteral("missing fLaC stream marker"));
  // The top bit is the last-block flag, not part of the type.
  const uint32_t type = byteAt(bytes, 4) & 0x7F;
  if (type != 0)
    throw FlacFormatException(
        QStringLiteral("first metadata block is %1, expected STREAMINFO").arg(type));
  const uint32_t length = (byteAt(bytes, 5) << 16) | (byteAt(bytes, 6) << 8) | byteAt(bytes, 7);
  if (length != 34)
    throw FlacFormatException(QStringLiteral("STREAMINFO length %1, expected 34").arg(length));

  const QByteArrayView body = bytes.sliced(8, 34);
  FlacStreamInfo info;
  // 20 bits over two and a half bytes: 03 E8 0x gives 12288 + 3712 + 0 = 16000.
  info.sampleRate = (byteAt(body, 10) << 12) | (byteAt(body, 11) << 4) | (byteAt(body, 12) >> 4);
  info.channels = static_cast<int>((byteAt(body, 12) >> 1) & 0x07) + 1;
  info.totalSamples = (int64_t{byteAt(body, 13) & 0x0F} << 32) | (int64_t{byteAt(body, 14)} << 24) |
                      (int64_t{byteAt(body, 15)} << 16) | (int64_t{byteAt(body, 16)} << 8) |
                      int64_t{byteAt(body, 17)};
  return info;
}

std::optional<int64_t> flacAudioDataOffset(QByteArrayView bytes) {
  if (!startsWithMarker(bytes))
    return std::nullopt;
  int64_t offset = 4;
  // Every block moves the offset forward by at least its 4-byte header.
  while (offset <= bytes.size() - 4) {
    const uint32_t flags = byteAt(bytes, offset);
    const int64_t length = (int64_t{byteAt(bytes, offset + 1)} << 16) |
                           (byteAt(bytes, offset + 2) << 8) | byteAt(bytes, offset + 3);
    // May lie past the end of the view: only block headers are read, so a prefix holding them is
    // enough.
    const int64_t end = offset + 4 + length;
    if (flags & 0x80)
      return end;
    offset = end;
  }
  return std::nullopt;
}

}  // namespace orvane
