/*
 * Decodes a 16-bit WAV file to 16 kHz mono PCM and cuts byte arrays into pieces. The format is
 * checked before any sample is read; then the channels of each frame are averaged, the result is
 * resampled if its rate differs, and the samples are written out little-endian. Parse errors and
 * unsupported formats leave as the same kind of exception.
 */
#include "speech/src/wav_pcm_conversion.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/src/ports/speech_recognition_exception.h"
#include "core/src/util/wav_parser.h"

namespace orvane {

namespace {

constexpr std::int64_t kTargetRate = 16000;

[[noreturn]] void conversionFailed(const QString& message) {
  throw SpeechRecognitionException(SpeechRecognitionFailure::audioConversionFailed, message);
}

qint16 toSample(double value) {
  // Clamped before the cast, because converting a double outside the target's range is undefined
  // behaviour.
  return static_cast<qint16>(std::clamp<double>(std::round(value), -32768.0, 32767.0));
}

std::vector<qint16> resampleLinear(const std::vector<qint16>& input, std::int64_t rate) {
  const auto n = static_cast<std::int64_t>(input.size());
  // Multiplied before dividing to keep precision: 441 samples at 44,100 Hz give 160. Very short
  // input can round down to none, as one sample at 48,000 Hz does.
  const std::int64_t count = n * kTargetRate / rate;
  if (n == 0 || count <= 0)
    return {};
  std::vector<qint16> output(static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) {
    // Where output sample i falls in the input: at 8,000 Hz, i = 3 gives x = 1.5, halfway between
    // input samples 1 and 2.
    const double x = static_cast<double>(i) * static_cast<double>(rate) / kTargetRate;
    const auto b = static_cast<std::int64_t>(std::floor(x));
    const double s0 = input[static_cast<std::size_t>(std::min(b, n - 1))];
    // Past the last input sample there is nothing to blend with, so that sample is repeated.
    const double s1 = input[static_cast<std::size_t>(std::min(b + 1, n - 1))];
    output[static_cast<std::size_t>(i)] = toSample(s0 + (s1 - s0) * (x - static_cast<double>(b)));
  }
  return output;
}

}  // namespace

QByteArray wavBytesToPcm16kMono(QByteArrayView wav) {
  WavInfo info;
  try {
    info = parseWav(wav);
  } catch (const WavFormatException& error) {
    conversionFailed(QStringLiteral("unable to parse WAV input: ") + error.message());
  }
  const WavFormat& format = info.format;
  if (format.bitsPerSample != 16)
    conversionFailed(
        QStringLiteral("missing int16 channel data (bitsPerSample=%1)").arg(format.bitsPerSample));
  if (format.channels < 1)
    conversionFailed(
        QStringLiteral("unable to create target format (channels=%1)").arg(format.channels));
  // The rate is a divisor in resampleLinear, so zero must be refused here.
  if (static_cast<std::int64_t>(format.sampleRate) <= 0)
    conversionFailed(
        QStringLiteral("unable to create target format (sampleRate=%1)").arg(format.sampleRate));

  const QByteArrayView data = wav.sliced(info.dataOffset, info.dataSize);
  const qsizetype frameBytes = static_cast<qsizetype>(format.channels) * 2;
  // Whole division leaves out an incomplete frame at the end of the data.
  const qsizetype frames = data.size() / frameBytes;
  std::vector<qint16> mono(static_cast<std::size_t>(frames));
  for (qsizetype f = 0; f < frames; ++f) {
    double sum = 0;
    for (int c = 0; c < format.channels; ++c)
      sum += qFromLittleEndian<qint16>(data.data() + f * frameBytes + 2 * c);
    mono[static_cast<std::size_t>(f)] = toSample(sum / format.channels);
  }
  if (format.sampleRate != kTargetRate)
    mono = resampleLinear(mono, static_cast<std::int64_t>(format.sampleRate));

  QByteArray pcm(static_cast<qsizetype>(mono.size()) * 2, Qt::Uninitialized);
  for (std::size_t i = 0; i < mono.size(); ++i)
    qToLittleEndian(mono[i], pcm.data() + 2 * i);
  return pcm;
}

// `size` must be positive, since it is what moves the loop forward. Seven bytes with size 3 give
// pieces of 3, 3 and 1.
QList<QByteArray> chunkBytes(const QByteArray& bytes, qsizetype size) {
  QList<QByteArray> chunks;
  for (qsizetype pos = 0; pos < bytes.size(); pos += size)
    chunks.append(bytes.mid(pos, size));
  return chunks;
}

}  // namespace orvane
