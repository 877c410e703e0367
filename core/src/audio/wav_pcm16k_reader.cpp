#include "core/src/audio/wav_pcm16k_reader.h"

#include <algorithm>
#include <cstring>

#include "core/src/audio/audio_conversion_exception.h"
#include "core/src/audio/audio_pcm_converter.h"
#include "core/src/audio/audio_resampler.h"
#include "core/src/audio/wav_mono_decoder.h"
#include "core/src/audio/wav_source_parser.h"

namespace orvane {

namespace {

// Samples handed to the sink at a time, and so the most the resampler gives per push.
constexpr int64_t kPieceFrames = 32768;

// Source frames per piece: as many as give about kPieceFrames output samples.
int64_t inputPieceFrames(int64_t sampleRate) {
  if (sampleRate >= AudioResampler::kOutputRate)
    return kPieceFrames;
  return std::max<int64_t>(1, kPieceFrames * sampleRate / AudioResampler::kOutputRate);
}

}  // namespace

WavPcm16kReader::WavPcm16kReader(const ByteSource& source)
    : source_(source), info_(parseWavSourceFrom(source)) {
  passThrough_ = info_.encoding == WavSampleEncoding::integer && info_.sampleRate == 16000 &&
                 info_.channels == 1 && info_.bitsPerSample == 16;
  if (passThrough_) {
    outputSamples_ = info_.dataLength / 2;
    return;
  }
  requireDecodableWav(info_);
  // Each source frame becomes 16,000 / rate output samples: a tiny file declaring a rate of a
  // few hertz would take gigabytes. (A rate of 0 is the resampler's invalid argument.)
  if (info_.sampleRate > 0 && info_.sampleRate < kMinSourceSampleRate) {
    throw AudioConversionException(QStringLiteral("unsupported sample rate %1 Hz (below %2 Hz)")
                                       .arg(info_.sampleRate)
                                       .arg(kMinSourceSampleRate));
  }
  outputSamples_ = AudioResampler(info_.sampleRate, info_.frameCount()).outputLength();
}

void WavPcm16kReader::run(const Sink& sink) {
  std::vector<int16_t> pcm;
  if (passThrough_) {
    QByteArray raw;
    for (int64_t done = 0; done < outputSamples_;) {
      const int64_t take = std::min(kPieceFrames, outputSamples_ - done);
      raw = source_.bytes(info_.dataOffset + done * 2, take * 2);
      pcm.resize(static_cast<size_t>(take));
      std::memcpy(pcm.data(), raw.constData(), static_cast<size_t>(take) * 2);
      sink(pcm);
      done += take;
    }
    return;
  }
  WavMonoDecoder decoder(source_, info_);
  AudioResampler resampler(info_.sampleRate, decoder.frameCount());
  std::vector<double> mono;
  std::vector<double> resampled;
  const int64_t pieceFrames = inputPieceFrames(info_.sampleRate);
  while (decoder.framesLeft() > 0) {
    decoder.next(pieceFrames, mono);
    resampled.clear();
    resampler.push(mono, resampled);
    if (resampled.empty())
      continue;
    pcm.resize(resampled.size());
    for (size_t i = 0; i < resampled.size(); ++i)
      pcm[i] = AudioPcmConverter::quantize(resampled[i]);
    sink(pcm);
  }
}

}  // namespace orvane
