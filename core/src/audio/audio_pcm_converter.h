#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <span>
#include <vector>

#include "core/src/audio/wav_source_info.h"

namespace orvane {

// Mono samples as real numbers (nominally -1 to 1) at the source's rate.
struct DecodedAudio {
  std::vector<double> samples;
  int64_t sampleRate = 0;

  bool operator==(const DecodedAudio&) const = default;
};

// 16-bit mono PCM at 16 kHz together with the layout of the WAV it came from.
struct ConvertedPcm {
  QByteArray pcm;
  WavSourceInfo source;

  bool operator==(const ConvertedPcm&) const = default;
};

// Whole-buffer forms of the WAV conversion that feeds the own FLAC encoder. Failures are
// AudioConversionException (and InvalidArgumentException for a sample rate of 0).
struct AudioPcmConverter {
  static WavSourceInfo parseWavSource(QByteArrayView bytes);
  static DecodedAudio decodeWavToMono(QByteArrayView bytes);
  // Each sample × 32768 to the nearest integer (halves away from zero), clamped to the
  // 16-bit range, as little-endian bytes.
  static QByteArray floatToPcm16(std::span<const double> samples);
  static ConvertedPcm convertWavTo16kMonoPcmWithFormat(QByteArrayView bytes);

  // One sample of floatToPcm16; not-a-number becomes 0.
  static int16_t quantize(double sample);
};

}  // namespace orvane
