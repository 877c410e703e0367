/*
 * Reads ranges and little-endian integers from memory or a file behind one bounds check. The
 * public readers test the range with contains and only then call the virtual readInside, which
 * therefore does no range check of its own. A range outside the source throws ByteRangeException,
 * except in hasTag, which answers false.
 */
#include "core/src/audio/byte_source.h"

#include <cstring>

#include "core/src/util/file_io_exception.h"

namespace orvane {

void ByteSource::read(int64_t offset, std::span<char> out) const {
  const auto length = static_cast<int64_t>(out.size());
  if (!contains(offset, length))
    throw ByteRangeException(QStringLiteral("range %1+%2 is outside the %3 bytes present")
                                 .arg(offset)
                                 .arg(length)
                                 .arg(size()));
  // An empty range is valid even at offset == size(), and nothing needs copying for it.
  if (length > 0)
    readInside(offset, out);
}

QByteArray ByteSource::bytes(int64_t offset, int64_t length) const {
  if (!contains(offset, length))
    throw ByteRangeException(QStringLiteral("range %1+%2 is outside the %3 bytes present")
                                 .arg(offset)
                                 .arg(length)
                                 .arg(size()));
  // The length has passed the check by now, so an oversized value throws before any memory is
  // allocated for it.
  QByteArray out(static_cast<qsizetype>(length), Qt::Uninitialized);
  readInside(offset, std::span<char>(out.data(), static_cast<size_t>(length)));
  return out;
}

uint16_t ByteSource::u16le(int64_t offset) const {
  char b[2];
  read(offset, b);
  // char may be signed, so each byte goes through uint8_t first; otherwise 0x80 would spread ones
  // into the high byte. Bytes 80 3E give 0x3E80, or 16000.
  return static_cast<uint16_t>(static_cast<uint8_t>(b[0]) | (static_cast<uint8_t>(b[1]) << 8));
}

uint32_t ByteSource::u32le(int64_t offset) const {
  char b[4];
  read(offset, b);
  return static_cast<uint32_t>(static_cast<uint8_t>(b[0])) |
         (static_cast<uint32_t>(static_cast<uint8_t>(b[1])) << 8) |
         (static_cast<uint32_t>(static_cast<uint8_t>(b[2])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(b[3])) << 24);
}

// The array has five elements because a four-letter literal carries a terminating zero, which is
// left out of the comparison.
bool ByteSource::hasTag(int64_t offset, const char (&tag)[5]) const {
  if (!contains(offset, 4))
    return false;
  char b[4];
  readInside(offset, b);
  return std::memcmp(b, tag, 4) == 0;
}

void MemoryByteSource::readInside(int64_t offset, std::span<char> out) const {
  std::memcpy(out.data(), bytes_.data() + offset, out.size());
}

FileByteSource::FileByteSource(QFile& file) : file_(file), size_(file.size()) {}

void FileByteSource::readInside(int64_t offset, std::span<char> out) const {
  // Seeking before each read makes the result independent of where the shared QFile was left, but
  // it also moves that position for other users of the file.
  if (!file_.seek(offset))
    throw FileIoException(QStringLiteral("seek ") + file_.fileName() + QStringLiteral(": ") +
                          file_.errorString());
  qint64 done = 0;
  const auto wanted = static_cast<qint64>(out.size());
  // A read may return fewer bytes than asked. Zero bytes here means the file is now shorter than
  // the size taken in the constructor.
  while (done < wanted) {
    const qint64 got = file_.read(out.data() + done, wanted - done);
    if (got <= 0)
      throw FileIoException(QStringLiteral("read ") + file_.fileName() + QStringLiteral(": ") +
                            (got < 0 ? file_.errorString() : QStringLiteral("file ended early")));
    done += got;
  }
}

}  // namespace orvane
