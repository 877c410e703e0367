#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>

namespace orvane {

// Writes bit fields most significant bit first into a growing byte buffer. Bits are gathered
// in a 64-bit accumulator that moves to the buffer eight bytes at a time, so long runs of
// small fields (Rice codes) stay cheap.
class BitWriter {
 public:
  // Appends the low `bits` bits of `value`; 0 bits writes nothing. Throws
  // InvalidArgumentException on `bits` outside 0..64.
  void writeUnsigned(uint64_t value, int bits);
  // The low 16 bits of `value` (two's complement).
  void writeSigned(int32_t value) { writeUnsigned(static_cast<uint16_t>(value), 16); }
  void writeBytes(const QByteArray& bytes);
  // Zero bits up to the next byte boundary.
  void alignToByte();
  // Aligns, then gives every byte written.
  QByteArray toBytes();

  // `count` zero bits followed by a one bit: the unary part of a Rice code.
  void writeUnary(uint64_t count);

  // Bits written so far, the pending partial byte included.
  int64_t bitCount() const { return int64_t(bytes_.size()) * 8 + pendingBits_; }
  bool isByteAligned() const { return pendingBits_ % 8 == 0; }
  // The bytes written so far; the writer must be at a byte boundary.
  QByteArrayView alignedBytes();
  // Forgets everything written; keeps the buffer's capacity for reuse.
  void clear();

  // Unchecked form of writeUnsigned for the encoder's inner loops: 1 <= bits <= 32 and
  // `value` has no bits above them.
  void putBits(uint32_t value, int bits) {
    const int room = 64 - pendingBits_;  // at least 1
    if (bits < room) {
      pending_ = (pending_ << bits) | value;
      pendingBits_ += bits;
      return;
    }
    const int rest = bits - room;  // bits that do not fit before the accumulator is full
    pending_ = (room == 64 ? 0 : pending_ << room) | (uint64_t{value} >> rest);
    flushWord();
    pending_ = rest == 0 ? 0 : (value & ((1u << rest) - 1));
    pendingBits_ = rest;
  }

 private:
  // Appends the full 64-bit accumulator to the buffer, most significant byte first.
  void flushWord();
  // Moves the whole bytes of the accumulator into the buffer.
  void drain();

  QByteArray bytes_;
  uint64_t pending_ = 0;  // the low pendingBits_ bits are not yet in bytes_
  int pendingBits_ = 0;
};

}  // namespace orvane
