/*
 * Computes the two FLAC checksums from lookup tables that are built at compile time. The 8-bit one
 * takes a byte per step; the 16-bit one takes eight bytes per step and finishes the remaining zero
 * to seven singly, with the same result as a purely bytewise loop.
 */
#include "core/src/audio/flac_crc.h"

#include <array>

namespace orvane {

namespace {

constexpr std::array<uint8_t, 256> makeCrc8Table() {
  std::array<uint8_t, 256> table{};
  for (int i = 0; i < 256; ++i) {
    uint8_t crc = static_cast<uint8_t>(i);
    // Eight shifts push the whole byte through the register: for i = 1, seven shifts give 0x80 and
    // the eighth gives 0x07.
    for (int bit = 0; bit < 8; ++bit)
      crc = static_cast<uint8_t>((crc & 0x80) ? (crc << 1) ^ 0x07 : crc << 1);
    table[i] = crc;
  }
  return table;
}

// Eight tables for slicing-by-8: table[k][b] is the checksum of byte b followed by k zero bytes.
using Crc16Tables = std::array<std::array<uint16_t, 256>, 8>;

constexpr Crc16Tables makeCrc16Tables() {
  Crc16Tables tables{};
  for (int i = 0; i < 256; ++i) {
    uint16_t crc = static_cast<uint16_t>(i << 8);
    for (int bit = 0; bit < 8; ++bit)
      crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x8005 : crc << 1);
    tables[0][i] = crc;
  }
  // Appending a zero byte to the input is one ordinary bytewise step, so each table derives from
  // the one before it and k must rise.
  for (int k = 1; k < 8; ++k)
    for (int i = 0; i < 256; ++i)
      tables[k][i] =
          static_cast<uint16_t>((tables[k - 1][i] << 8) ^ tables[0][tables[k - 1][i] >> 8]);
  return tables;
}

constexpr auto kCrc8 = makeCrc8Table();
constexpr auto kCrc16 = makeCrc16Tables();

}  // namespace

uint8_t FlacCrc8::compute(QByteArrayView bytes) {
  uint8_t crc = 0;
  for (char byte : bytes)
    crc = kCrc8[crc ^ static_cast<uint8_t>(byte)];
  return crc;
}

uint16_t FlacCrc16::compute(QByteArrayView bytes) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  qsizetype left = bytes.size();
  uint16_t crc = 0;
  // Eight bytes per step: the running checksum folds into the first two of them.
  while (left >= 8) {
    // The checksum is linear under XOR, so each byte contributes separately: p[0] has seven bytes
    // after it and uses table 7, p[7] has none and uses table 0.
    crc = static_cast<uint16_t>(kCrc16[7][p[0] ^ (crc >> 8)] ^ kCrc16[6][p[1] ^ (crc & 0xFF)] ^
                                kCrc16[5][p[2]] ^ kCrc16[4][p[3]] ^ kCrc16[3][p[4]] ^
                                kCrc16[2][p[5]] ^ kCrc16[1][p[6]] ^ kCrc16[0][p[7]]);
    p += 8;
    left -= 8;
  }
  while (left-- > 0)
    crc = static_cast<uint16_t>((crc << 8) ^ kCrc16[0][(crc >> 8) ^ *p++]);
  return crc;
}

}  // namespace orvane
