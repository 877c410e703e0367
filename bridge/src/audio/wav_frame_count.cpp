/*
 * Counts the audio frames of a WAV file from its header and its size on disk, without reading the
 * samples. The header is searched for the data chunk, and the sample bytes from there on are
 * divided by the size of one frame. If no data chunk is found, a 44-byte header and 2-byte frames
 * are assumed. A missing file or one with nothing after the header counts as 0, while a file that
 * can't be opened gives no count.
 */
#include "bridge/src/audio/wav_frame_count.h"

#include <QFile>
#include <QFileInfo>

#include "core/src/util/logger.h"

namespace orvane {

namespace {

constexpr qint64 kCanonicalHeaderSize = 44;
constexpr qint64 kHeaderReadLimit = 8192;
constexpr std::uint32_t kStreamingSize = 0xFFFFFFFF;

// Little-endian. Each byte is made unsigned before widening, since a signed char of 0x80 or more
// would spread ones into the higher bytes. Callers check the bounds.
std::uint32_t u32At(QByteArrayView bytes, qint64 offset) {
  return std::uint32_t(std::uint8_t(bytes[offset])) |
         std::uint32_t(std::uint8_t(bytes[offset + 1])) << 8 |
         std::uint32_t(std::uint8_t(bytes[offset + 2])) << 16 |
         std::uint32_t(std::uint8_t(bytes[offset + 3])) << 24;
}

int u16At(QByteArrayView bytes, qint64 offset) {
  return int(std::uint8_t(bytes[offset])) | int(std::uint8_t(bytes[offset + 1])) << 8;
}

}  // namespace

std::optional<WavDataLocation> wavDataLocation(QByteArrayView header) {
  const qint64 length = header.size();
  if (length < 12 || header.first(4) != "RIFF" || header.sliced(8, 4) != "WAVE")
    return std::nullopt;
  WavDataLocation location;
  qint64 at = 12;
  while (length - at >= 8) {
    const QByteArrayView id = header.sliced(at, 4);
    const std::uint32_t size = u32At(header, at + 4);
    if (id == "data") {
      location.offset = at + 8;
      location.declaredSize = size;
      return location;
    }
    if (id == "fmt " && size >= 16 && at + 8 + 16 <= length) {
      location.channels = u16At(header, at + 10);
      location.sampleRate = u32At(header, at + 12);
      location.bitsPerSample = u16At(header, at + 22);
    }
    // Chunks are padded to an even length: one of size 5 at 12 puts the next at 26. The 64-bit sum
    // keeps a huge size from wrapping round.
    const qint64 next = at + 8 + qint64(size) + qint64(size % 2);
    if (next <= at)
      break;
    at = next;
  }
  return std::nullopt;
}

std::optional<qint64> countWavFrames(const QString& path) {
  QFile file(path);
  if (!file.exists())
    return 0;
  const qint64 length = file.size();
  if (length <= kCanonicalHeaderSize)
    return 0;
  if (!file.open(QIODevice::ReadOnly)) {
    Logger(QStringLiteral("orvane.platform.audio"))
        .info(QStringLiteral("could not re-read ") + path + QStringLiteral(" for a frame count: ") +
              file.errorString());
    return std::nullopt;
  }
  const QByteArray header = file.read(std::min(length, kHeaderReadLimit));
  const std::optional<WavDataLocation> location = wavDataLocation(header);
  const qint64 offset = location ? location->offset : kCanonicalHeaderSize;
  if (offset >= length)
    return 0;
  qint64 bytes = length - offset;
  // The declared size counts only when it is smaller than what the file holds, which leaves out
  // chunks after the data. With 1000 bytes after the offset and 2-byte frames, a declared 600
  // gives 300 frames, but 0 or kStreamingSize gives 500.
  if (location && location->declaredSize > 0 && location->declaredSize != kStreamingSize &&
      qint64(location->declaredSize) < bytes)
    bytes = location->declaredSize;
  int blockSize = location ? location->channels * location->bitsPerSample / 8 : 0;
  if (blockSize < 1)
    blockSize = 2;
  return bytes / blockSize;
}

}  // namespace orvane
