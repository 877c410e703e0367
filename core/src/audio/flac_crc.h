#pragma once

#include <QByteArrayView>
#include <cstdint>

namespace orvane {

// The FLAC frame-header checksum: CRC-8 with polynomial x^8 + x^2 + x + 1 (0x07), initial
// value 0, no final XOR.
struct FlacCrc8 {
  static uint8_t compute(QByteArrayView bytes);
};

// The FLAC frame checksum: CRC-16 with polynomial x^16 + x^15 + x^2 + 1 (0x8005), initial
// value 0, no final XOR.
struct FlacCrc16 {
  static uint16_t compute(QByteArrayView bytes);
};

}  // namespace orvane
