/*
 * Finds the sample bytes of a WAV buffer without copying them. The parser checks the RIFF/WAVE
 * signature, then walks the chunks, remembering the latest format until the first data chunk ends
 * the search. Unusable input leaves through one throwing helper, so a returned result always
 * carries a checked format.
 */
#include "core/src/util/wav_parser.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace orvane {

namespace {

constexpr std::uint16_t kTagPcm = 1;
constexpr std::uint16_t kTagExtensible = 65534;
constexpr qsizetype kFmtSize = 16;
constexpr qsizetype kExtensibleFmtSize = 40;
constexpr qsizetype kSubFormatOffset = 24;
// KSDATAFORMAT_SUBTYPE_PCM: 00000001-0000-0010-8000-00aa00389b71 in its on-disk byte order.
constexpr char kPcmSubFormat[] = "\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71";

// Every read goes through these; callers check the range first, the assertion guards that.
std::uint32_t readLe(QByteArrayView bytes, qsizetype at, int width) {
  Q_ASSERT(at >= 0 && at + width <= bytes.size());
  std::uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i)
    value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

[[noreturn]] void fail(const QString& message) {
  throw WavFormatException(message);
}

// The size checks must come before the field reads, since readLe only asserts its range. The byte
// rate and block align at offsets 8 to 13 are neither read nor checked.
WavFormat readFmt(QByteArrayView bytes, qsizetype body, std::uint32_t size) {
  if (body + qsizetype(size) > bytes.size())
    fail(QStringLiteral("truncated fmt chunk"));
  if (size < kFmtSize)
    fail(QStringLiteral("fmt chunk too short"));
  const std::uint32_t tag = readLe(bytes, body, 2);
  if (tag != kTagPcm && tag != kTagExtensible)
    fail(QStringLiteral("unsupported WAV format tag ") + QString::number(tag));
  if (tag == kTagExtensible) {
    // The sub-format occupies bytes 24 to 39 of the chunk body, so the slice below needs a body of
    // at least 40 bytes.
    if (size < kExtensibleFmtSize)
      fail(QStringLiteral("fmt chunk too short"));
    if (bytes.sliced(body + kSubFormatOffset, 16) != QByteArrayView(kPcmSubFormat, 16))
      fail(QStringLiteral("unsupported WAV sub-format"));
  }
  WavFormat format;
  format.channels = int(readLe(bytes, body + 2, 2));
  format.sampleRate = readLe(bytes, body + 4, 4);
  format.bitsPerSample = int(readLe(bytes, body + 14, 2));
  if (format.channels < 1)
    fail(QStringLiteral("invalid WAV channel count ") + QString::number(format.channels));
  if (format.sampleRate < 1)
    fail(QStringLiteral("invalid WAV sample rate ") + QString::number(format.sampleRate));
  const int bits = format.bitsPerSample;
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
    fail(QStringLiteral("unsupported WAV bits per sample ") + QString::number(bits));
  return format;
}

}  // namespace

WavInfo parseWav(QByteArrayView bytes) {
  const qsizetype size = bytes.size();
  // These 12 bytes are "RIFF", a size and "WAVE"; the size is not read, so a wrong one does no
  // harm.
  if (size < 12)
    fail(QStringLiteral("WAV too short"));
  if (bytes.first(4) != QByteArrayView("RIFF") || bytes.sliced(8, 4) != QByteArrayView("WAVE"))
    fail(QStringLiteral("not a RIFF/WAVE file"));

  std::optional<WavFormat> format;
  // 64-bit offsets: a chunk size near 4 GiB cannot wrap around.
  qsizetype offset = 12;
  // Fewer than 8 bytes left cannot hold a chunk header, so such a tail is ignored.
  while (offset + 8 <= size) {
    const QByteArrayView id = bytes.sliced(offset, 4);
    const std::uint32_t chunkSize = readLe(bytes, offset + 4, 4);
    const qsizetype body = offset + 8;
    if (id == QByteArrayView("fmt ")) {
      format = readFmt(bytes, body, chunkSize);
    } else if (id == QByteArrayView("data")) {
      if (!format)
        fail(QStringLiteral("data chunk before fmt chunk"));
      // The loop condition keeps `body` within the buffer, so the remainder is never negative.
      // With 1044 bytes, a body at 44 and a declared 0xFFFFFFFF, the size becomes 1000.
      return WavInfo{*format, body, std::min<qsizetype>(chunkSize, size - body)};
    }
    // A 5-byte chunk with its body at 44 puts the next header at 50, after one pad byte. An offset
    // past the end just stops the loop.
    offset = body + qsizetype(chunkSize) + qsizetype(chunkSize & 1);
  }
  fail(QStringLiteral("no data chunk"));
}

}  // namespace orvane
