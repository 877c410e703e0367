// Feeds arbitrary bytes to parseWav: it must either fail with WavFormatException or answer a
// sample range that lies inside the buffer with a format whose block align is not zero.
#include <QByteArrayView>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/src/util/wav_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArrayView bytes(data, qsizetype(size));
  try {
    const orvane::WavInfo info = orvane::parseWav(bytes);
    const bool inside = info.dataOffset >= 12 && info.dataSize >= 0 &&
                        info.dataOffset <= bytes.size() &&
                        info.dataSize <= bytes.size() - info.dataOffset;
    if (!inside || info.format.blockAlign() <= 0 || info.format.sampleRate == 0)
      std::abort();
  } catch (const orvane::WavFormatException&) {
    // The expected answer to malformed input.
  }
  return 0;
}
