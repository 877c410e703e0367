/*
 * Turns a whole WAV held in memory into mono samples or 16 kHz 16-bit PCM. The WAV entry points
 * wrap the caller's bytes in a MemoryByteSource, let the parser, decoder or streaming reader work
 * on it, and gather the output in one buffer.
 */
#include "core/src/audio/audio_pcm_converter.h"

#include <algorithm>
#include <cmath>

#include "core/src/audio/wav_mono_decoder.h"
#include "core/src/audio/wav_pcm16k_reader.h"
#include "core/src/audio/wav_source_parser.h"

namespace orvane {

WavSourceInfo AudioPcmConverter::parseWavSource(QByteArrayView bytes) {
  return parseWavSourceFrom(MemoryByteSource(bytes));
}

DecodedAudio AudioPcmConverter::decodeWavToMono(QByteArrayView bytes) {
  const MemoryByteSource source(bytes);
  const WavSourceInfo info = parseWavSourceFrom(source);
  WavMonoDecoder decoder(source, info);
  DecodedAudio decoded;
  decoded.sampleRate = info.sampleRate;
  decoder.next(decoder.frameCount(), decoded.samples);
  return decoded;
}

int16_t AudioPcmConverter::quantize(double sample) {
  const double scaled = sample * 32768.0;
  // Tested before the clamp, which would let not-a-number through to an undefined integer cast.
  if (std::isnan(scaled))
    return 0;
  // A sample of 1.0 scales to 32768 and is clamped to 32767, while -1.0 fits exactly as -32768.
  return static_cast<int16_t>(std::clamp(std::round(scaled), -32768.0, 32767.0));
}

QByteArray AudioPcmConverter::floatToPcm16(std::span<const double> samples) {
  QByteArray bytes(static_cast<qsizetype>(samples.size()) * 2, Qt::Uninitialized);
  char* out = bytes.data();
  for (double sample : samples) {
    // The unsigned form makes the shift yield the high byte: -2 is 0xFFFE and is written as FE FF.
    const auto value = static_cast<uint16_t>(quantize(sample));
    *out++ = static_cast<char>(value & 0xFF);
    *out++ = static_cast<char>(value >> 8);
  }
  return bytes;
}

ConvertedPcm AudioPcmConverter::convertWavTo16kMonoPcmWithFormat(QByteArrayView bytes) {
  const MemoryByteSource source(bytes);
  WavPcm16kReader reader(source);
  ConvertedPcm result;
  result.source = reader.sourceInfo();
  if (reader.passesThrough()) {
    // Clearing the lowest bit drops half a sample at the end: 5 data bytes give 4.
    result.pcm = bytes.sliced(result.source.dataOffset, result.source.dataLength & ~int64_t{1})
                     .toByteArray();
    return result;
  }
  result.pcm.reserve(static_cast<qsizetype>(reader.outputSamples()) * 2);
  reader.run([&](std::span<const int16_t> pcm) {
    result.pcm.append(reinterpret_cast<const char*>(pcm.data()),
                      static_cast<qsizetype>(pcm.size_bytes()));
  });
  return result;
}

}  // namespace orvane
