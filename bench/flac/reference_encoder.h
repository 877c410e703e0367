#pragma once

#include <QByteArray>
#include <cstdint>
#include <span>

namespace orvane::bench {

// libFLAC at compression level 5 (what `flac -5` runs), 16 kHz mono 16-bit, in memory.
QByteArray encodeWithLibFlac(std::span<const int16_t> samples);

}  // namespace orvane::bench
