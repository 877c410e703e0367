/*
 * Packs bit fields into a byte buffer through a 64-bit accumulator. The field writers go through
 * putBits, which calls flushWord when the accumulator fills, while drain moves out whole bytes and
 * leaves at most seven bits pending. Reading the buffer or appending a byte array to it needs a
 * drain first, or pending bytes would be missing or land late.
 */
#include "core/src/audio/bit_writer.h"

#include "core/src/util/invalid_argument_exception.h"

namespace orvane {

void BitWriter::writeUnsigned(uint64_t value, int bits) {
  if (bits < 0)
    throw InvalidArgumentException(QStringLiteral("bits: must be >= 0"));
  if (bits > 64)
    throw InvalidArgumentException(QStringLiteral("bits: must be <= 64"));
  // putBits takes at most 32 bits, so a wider field goes high part first: 40 bits become 8 bits of
  // value >> 32, then the low 32.
  if (bits > 32) {
    putBits(static_cast<uint32_t>(value >> 32) &
                ((bits == 64) ? 0xFFFFFFFFu : ((1u << (bits - 32)) - 1)),
            bits - 32);
    bits = 32;
  }
  if (bits == 0)
    return;
  const uint32_t mask = bits == 32 ? 0xFFFFFFFFu : ((1u << bits) - 1);
  putBits(static_cast<uint32_t>(value) & mask, bits);
}

void BitWriter::writeUnary(uint64_t count) {
  // A count of 70 gives two 32-bit runs of zeros, then the value 1 in 7 bits.
  while (count >= 32) {
    putBits(0, 32);
    count -= 32;
  }
  putBits(1, static_cast<int>(count) + 1);
}

void BitWriter::writeBytes(const QByteArray& bytes) {
  if (isByteAligned()) {
    drain();
    bytes_.append(bytes);
    return;
  }
  for (char byte : bytes)
    putBits(static_cast<uint8_t>(byte), 8);
}

void BitWriter::alignToByte() {
  const int rest = pendingBits_ % 8;
  if (rest != 0)
    putBits(0, 8 - rest);
}

QByteArray BitWriter::toBytes() {
  alignToByte();
  drain();
  return bytes_;
}

QByteArrayView BitWriter::alignedBytes() {
  Q_ASSERT(isByteAligned());
  drain();
  return QByteArrayView(bytes_);
}

void BitWriter::clear() {
  bytes_.resize(0);
  pending_ = 0;
  pendingBits_ = 0;
}

void BitWriter::flushWord() {
  char word[8];
  for (int i = 0; i < 8; ++i)
    word[i] = static_cast<char>(static_cast<uint8_t>(pending_ >> (56 - 8 * i)));
  bytes_.append(word, 8);
  pendingBits_ = 0;
}

void BitWriter::drain() {
  while (pendingBits_ >= 8) {
    pendingBits_ -= 8;
    bytes_.append(static_cast<char>(static_cast<uint8_t>(pending_ >> pendingBits_)));
  }
  pending_ &= (pendingBits_ == 0) ? 0 : ((uint64_t{1} << pendingBits_) - 1);
}

}  // namespace orvane
