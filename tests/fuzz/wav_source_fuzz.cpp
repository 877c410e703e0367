// Feeds arbitrary bytes to the WAV reading of the own encoder's converter: parsing, decoding
// to mono and conversion to 16 kHz PCM must either fail with their documented exceptions or
// answer ranges inside the buffer and outputs of the announced length. Every declared rate is
// reached: a rate below the converter's floor is refused before its output is made.
#include <QByteArrayView>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/src/audio/audio_conversion_exception.h"
#include "core/src/audio/audio_pcm_converter.h"
#include "core/src/audio/wav_pcm16k_reader.h"
#include "core/src/util/invalid_argument_exception.h"

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArrayView bytes(data, qsizetype(size));
  WavSourceInfo info;
  try {
    info = AudioPcmConverter::parseWavSource(bytes);
  } catch (const AudioConversionException&) {
    return 0;
  }
  if (info.dataOffset < 12 || info.dataLength < 0 || info.dataOffset > bytes.size() ||
      info.dataLength > bytes.size() - info.dataOffset)
    std::abort();
  try {
    const DecodedAudio decoded = AudioPcmConverter::decodeWavToMono(bytes);
    if (static_cast<int64_t>(decoded.samples.size()) != info.frameCount())
      std::abort();
  } catch (const AudioConversionException&) {
  }
  try {
    const ConvertedPcm converted = AudioPcmConverter::convertWavTo16kMonoPcmWithFormat(bytes);
    if (converted.source != info || converted.pcm.size() % 2 != 0)
      std::abort();
    // Below the floor a source is refused: its output would be out of all proportion.
    if (info.sampleRate < WavPcm16kReader::kMinSourceSampleRate)
      std::abort();
  } catch (const AudioConversionException&) {
  } catch (const InvalidArgumentException&) {
    if (info.sampleRate != 0)
      std::abort();
  }
  return 0;
}
