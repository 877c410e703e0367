#include "core/src/audio/wav_pcm16k_reader.h"

#include <cstring>

#include "core/src/audio/audio_pcm_converter.h"
#include "core/src/audio/audio_resampler.h"
#include "core/src/audio/wav_mono_decoder.h"
#include "core/src/audio/wav_source_parser.h"

namespace orvane {

namespace {

constexpr int64_t kPieceFrames = 32768;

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
  while (decoder.framesLeft() > 0) {
    decoder.next(kPieceFrames, mono);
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
