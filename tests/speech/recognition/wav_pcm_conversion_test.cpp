/*
 * Checks the conversion of WAV bytes to 16 kHz mono 16-bit samples, and the cutting of such audio
 * into frames. Tests write their input as sample values, pack them as little-endian bytes behind a
 * WAV header, convert, and unpack the result for comparison. Refused input is compared by its
 * failure text.
 */
#include <gtest/gtest.h>

#include <QtEndian>
#include <vector>

#include "core/src/ports/speech_recognition_exception.h"
#include "core/src/util/wav_format.h"
#include "speech/src/pcm_framer.h"
#include "speech/src/wav_pcm_conversion.h"
#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

QByteArray samplesToBytes(const std::vector<qint16>& samples) {
  QByteArray bytes(static_cast<qsizetype>(samples.size()) * 2, Qt::Uninitialized);
  for (std::size_t i = 0; i < samples.size(); ++i)
    qToLittleEndian(samples[i], bytes.data() + 2 * i);
  return bytes;
}

// The division drops an odd last byte, which is no whole sample.
std::vector<qint16> bytesToSamples(const QByteArray& bytes) {
  std::vector<qint16> samples(static_cast<std::size_t>(bytes.size() / 2));
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = qFromLittleEndian<qint16>(bytes.constData() + 2 * i);
  return samples;
}

QByteArray wav(const WavFormat& format, const QByteArray& data) {
  return buildWavHeader(format, static_cast<std::uint64_t>(data.size())) + data;
}

// Input that converts without an error yields "converted", which matches no expected failure text,
// so a missing failure shows up in the caller's comparison.
QString conversionFailure(const QByteArray& bytes) {
  try {
    wavBytesToPcm16kMono(bytes);
  } catch (const SpeechRecognitionException& error) {
    EXPECT_EQ(error.kind(), SpeechRecognitionFailure::audioConversionFailed);
    return error.message();
  }
  return QStringLiteral("converted");
}

TEST(WavPcmConversion, SixteenKilohertzMonoPassesThrough) {
  // The extremes of the 16-bit range are included, so any scaling or clipping on the way would
  // show.
  const QByteArray pcm = samplesToBytes({0, 1, -1, 32767, -32768});
  EXPECT_EQ(wavBytesToPcm16kMono(wav({16000, 1, 16}, pcm)), pcm);
}

// In the first case 100 and 201 average to 150.5, giving 151, and -3 and -4 average to -3.5,
// giving -4.
TEST(WavPcmConversion, StereoIsAveragedAndOtherRatesResampledLinearly) {
  // Channel means round half away from zero.
  EXPECT_EQ(
      bytesToSamples(wavBytesToPcm16kMono(wav({16000, 2, 16}, samplesToBytes({100, 201, -3, -4})))),
      (std::vector<qint16>{151, -4}));

  // Both channels carry the same ramp, so averaging leaves it unchanged and only the resampling
  // shows in the result.
  std::vector<qint16> ramp;
  for (int i = 0; i < 441; ++i) {
    ramp.push_back(static_cast<qint16>(i * 10));
    ramp.push_back(static_cast<qint16>(i * 10));
  }
  const auto out = bytesToSamples(wavBytesToPcm16kMono(wav({44100, 2, 16}, samplesToBytes(ramp))));
  ASSERT_EQ(out.size(), 160u);  // 441 × 16000 ÷ 44100
  // Output sample i is read at x = i × 44100 ÷ 16000. The ramp is worth 10 per step, so x =
  // 2.75625 gives 27.5625, rounded to 28, and x = 438.24375 gives 4382.4375, rounded to 4382.
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 28);      // x = 2.75625
  EXPECT_EQ(out[2], 55);      // x = 5.5125
  EXPECT_EQ(out[159], 4382);  // x = 438.24375
}

TEST(WavPcmConversion, UnsupportedInputFailsAsAudioConversion) {
  EXPECT_EQ(conversionFailure(wav({16000, 1, 8}, QByteArray(10, 0))),
            QStringLiteral("missing int16 channel data (bitsPerSample=8)"));
  EXPECT_EQ(conversionFailure(wav({16000, 1, 24}, QByteArray(12, 0))),
            QStringLiteral("missing int16 channel data (bitsPerSample=24)"));
  EXPECT_TRUE(conversionFailure("not a wav file")
                  .startsWith(QStringLiteral("unable to parse WAV input: ")));
}

TEST(WavPcmConversion, AudioIsCutIntoFramesWithAShorterLastOne) {
  const auto sizes = [](const QList<QByteArray>& chunks) {
    QList<qsizetype> result;
    for (const QByteArray& chunk : chunks)
      result << chunk.size();
    return result;
  };
  EXPECT_EQ(sizes(chunkBytes(QByteArray(4000, 0), 3200)), (QList<qsizetype>{3200, 800}));
  EXPECT_TRUE(chunkBytes(QByteArray(), 3200).isEmpty());

  PcmFramer framer(3200);
  framer.append(QByteArray(5000, 1));
  framer.append(QByteArray(1400, 2));
  EXPECT_EQ(framer.takeFrame()->size(), 3200);
  // The first frame leaves 5000 - 3200 = 1800 bytes, and the second append fills the frame up with
  // its 1400.
  const QByteArray second = *framer.takeFrame();
  EXPECT_EQ(second.left(1800), QByteArray(1800, 1));
  EXPECT_EQ(second.mid(1800), QByteArray(1400, 2));
  EXPECT_FALSE(framer.takeFrame());
  EXPECT_EQ(framer.takeRest(), QByteArray());
}

}  // namespace
}  // namespace orvane
