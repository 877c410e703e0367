// Feeds arbitrary bytes to the FLAC header readers: the STREAMINFO reader must either fail
// with FlacFormatException or answer a plausible channel count, and the audio-offset walk
// must answer an offset past the marker or nothing.
#include <QByteArrayView>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/src/audio/flac_format_exception.h"
#include "core/src/audio/flac_stream_info.h"

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArrayView bytes(data, qsizetype(size));
  try {
    const FlacStreamInfo info = parseFlacStreamInfo(bytes);
    if (info.channels < 1 || info.channels > 8 || info.sampleRate < 0 || info.totalSamples < 0 ||
        info.durationMs() < 0)
      std::abort();
  } catch (const FlacFormatException&) {
  }
  const auto offset = flacAudioDataOffset(bytes);
  if (offset && *offset < 8)
    std::abort();
  return 0;
}
