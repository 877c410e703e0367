/*
 * Checks how WAV bytes become 16 kHz mono 16-bit samples: finding the format and data in the
 * container, decoding to doubles, averaging channels, resampling and rounding. Unusual containers
 * are assembled from the local helpers, plain ones by test::wavBytes. Refused input is checked by
 * exception type and exact message, so rewording a message in the converter breaks these tests.
 * The last test runs the streaming reader over a file and holds its output against the in-memory
 * conversion.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>

#include "core/src/audio/audio_conversion_exception.h"
#include "core/src/audio/audio_pcm_converter.h"
#include "core/src/audio/byte_source.h"
#include "core/src/audio/wav_pcm16k_reader.h"
#include "core/src/util/invalid_argument_exception.h"
#include "tests/core/audio/audio_fixtures.h"
#include "tests/core/audio/flac_reference_decoder.h"

namespace orvane {
namespace {

QByteArray le16(int v) {
  QByteArray b(2, '\0');
  qToLittleEndian<quint16>(static_cast<quint16>(v), b.data());
  return b;
}
// The wide parameter lets sizes such as 0xFFFFFFFF and sample patterns such as 0x80000000 through
// without a sign change.
QByteArray le32(qint64 v) {
  QByteArray b(4, '\0');
  qToLittleEndian<quint32>(static_cast<quint32>(v), b.data());
  return b;
}
// Copies the floats as they lie in memory, which matches the WAV byte order on a little-endian
// host.
QByteArray floats(std::initializer_list<float> values) {
  QByteArray b;
  for (float v : values)
    b.append(reinterpret_cast<const char*>(&v), 4);
  return b;
}

// A negative `declared` stands for the true size and brings the pad byte after an odd body. An
// explicit size goes in unchanged and unpadded, for chunks that claim more than they hold.
QByteArray chunk(const char* id, const QByteArray& body, qint64 declared = -1) {
  QByteArray out = QByteArray(id, 4) + le32(declared < 0 ? body.size() : declared) + body;
  if (declared < 0 && body.size() % 2)
    out.append('\0');  // pad byte
  return out;
}
// Byte rate and frame size are derived from the other fields in whole bytes, so an odd depth
// rounds down: 12 bits mono gives a frame size of 1.
QByteArray fmtBody(int tag, int channels, int rate, int bits) {
  return le16(tag) + le16(channels) + le32(rate) + le32(qint64{rate} * channels * bits / 8) +
         le16(channels * bits / 8) + le16(bits);
}
QByteArray riff(const QByteArray& chunks) {
  return QByteArray("RIFF") + le32(4 + chunks.size()) + "WAVE" + chunks;
}

// `offset` and `length` locate the sample bytes in the file. With a 16-byte "fmt " body the offset
// is 12 + 8 + 16 + 8 = 44.
WavSourceInfo info(int64_t rate, int channels, int bits, WavSampleEncoding encoding, int64_t offset,
                   int64_t length) {
  return {rate, channels, bits, encoding, offset, length};
}

TEST(AudioPcmConverterTest, PassesCanonicalPcmThroughByteForByte) {
  // Three samples and half of a fourth, 7 bytes. The source info reports all 7, while the
  // converted samples stop at the last whole one, 6 bytes. The pad byte that chunk adds is counted
  // in neither.
  const QByteArray data = test::pcmBytes({1, -2, 300}) + "\x55";
  const QByteArray wav = riff(chunk("fmt ", fmtBody(1, 1, 16000, 16)) + chunk("data", data));
  const ConvertedPcm converted = AudioPcmConverter::convertWavTo16kMonoPcmWithFormat(wav);
  EXPECT_EQ(converted.pcm, data.left(6));
  EXPECT_EQ(converted.source, info(16000, 1, 16, WavSampleEncoding::integer, 44, 7));
}

TEST(AudioPcmConverterTest, DecodesEverySampleForm) {
  using E = WavSampleEncoding;
  struct Case {
    const char* name;
    int tag, channels, bits;
    QByteArray data;
    std::vector<double> expected;
  };
  const auto bytes = [](std::initializer_list<int> v) {
    QByteArray b;
    for (int x : v)
      b.append(static_cast<char>(x));
    return b;
  };
  double one64 = -0.25;
  // Integers are divided by half their range: 8-bit 255 gives (255 - 128) / 128, and the 24-bit
  // bytes 00 00 80 are -8388608, so -1.0. Floats pass unchanged, even -1.5, since clipping comes
  // only with the rounding to 16 bits. In the last row 100 and 300 average to 200, and the 5
  // without a partner is dropped.
  const std::vector<Case> cases = {
      {"8-bit unsigned", 1, 1, 8, bytes({0, 128, 255}), {-1.0, 0.0, 127.0 / 128}},
      {"16-bit", 1, 1, 16, test::pcmBytes({-32768, 16384}), {-1.0, 0.5}},
      {"24-bit",
       1,
       1,
       24,
       bytes({0, 0, 0x80, 0xFF, 0xFF, 0x7F, 0, 0, 0x40}),
       {-1.0, 8388607.0 / 8388608, 0.5}},
      {"32-bit", 1, 1, 32, le32(0x80000000) + le32(0x40000000), {-1.0, 0.5}},
      {"32-bit float", 3, 1, 32, floats({0.75f, -1.5f}), {0.75, -1.5}},
      {"64-bit float", 3, 1, 64, QByteArray(reinterpret_cast<const char*>(&one64), 8), {-0.25}},
      {"stereo is the mean", 3, 2, 32, floats({1.0f, -1.0f, 0.5f, 0.25f}), {0.0, 0.375}},
      {"trailing partial frame ignored", 1, 2, 16, test::pcmBytes({100, 300, 5}), {200.0 / 32768}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray wav =
        riff(chunk("fmt ", fmtBody(c.tag, c.channels, 8000, c.bits)) + chunk("data", c.data));
    // Decoding keeps the source rate; a resampled result would have neither 8000 Hz nor these
    // sample counts.
    const DecodedAudio decoded = AudioPcmConverter::decodeWavToMono(wav);
    EXPECT_EQ(decoded.sampleRate, 8000);
    // Exact comparison of doubles works because each expected value is a fraction over a power of
    // two. Add new rows with such values, or compare with a tolerance.
    EXPECT_EQ(decoded.samples, c.expected);
    EXPECT_EQ(AudioPcmConverter::parseWavSource(wav).encoding,
              c.tag == 3 ? E::floatingPoint : E::integer);
  }
}

TEST(AudioPcmConverterTest, WalksTheContainerLayouts) {
  using E = WavSampleEncoding;
  const QByteArray pcm = test::pcmBytes({7, 8, 9, 10});
  // The extension holds its size (22), the valid bits, the channel mask and a 16-byte subformat
  // whose first two bytes carry the real tag, here 3 for float. The filler after them shows that
  // the rest is not compared. The body is 40 bytes, so the data starts at 12 + 8 + 40 + 8 = 68.
  QByteArray extensibleFloat = fmtBody(0xFFFE, 1, 16000, 32) + le16(22) + le16(32) + le32(4) +
                               le16(3) + QByteArray(14, '\x01');
  // 18 bytes with an empty extension: there is no subformat to read, and the samples count as
  // integers.
  QByteArray shortExtensible = fmtBody(0xFFFE, 1, 16000, 16) + le16(0);
  struct Case {
    const char* name;
    QByteArray wav;
    WavSourceInfo expected;
  };
  // In the LIST row, "LIST" takes 8 + 7 + 1 bytes and "odd " 8 + 1 + 1, so the data moves from 44
  // to 70; a walk that forgot the pad bytes would miss it. The last two rows declare more than the
  // file holds and get the 8 bytes present.
  const std::vector<Case> cases = {
      {"extensible float", riff(chunk("fmt ", extensibleFloat) + chunk("data", floats({0.5f}))),
       info(16000, 1, 32, E::floatingPoint, 68, 4)},
      {"extensible with a short fmt is integer",
       riff(chunk("fmt ", shortExtensible) + chunk("data", pcm)),
       info(16000, 1, 16, E::integer, 46, 8)},
      {"LIST and odd chunk skipped",
       riff(chunk("fmt ", fmtBody(1, 1, 16000, 16)) + chunk("LIST", "INFOabc") +
            chunk("odd ", "x") + chunk("data", pcm)),
       info(16000, 1, 16, E::integer, 70, 8)},
      {"streaming size",
       riff(chunk("fmt ", fmtBody(1, 1, 16000, 16)) + chunk("data", pcm, 0xFFFFFFFF)),
       info(16000, 1, 16, E::integer, 44, 8)},
      {"size beyond the file",
       riff(chunk("fmt ", fmtBody(1, 1, 16000, 16)) + chunk("data", pcm, 1000)),
       info(16000, 1, 16, E::integer, 44, 8)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AudioPcmConverter::parseWavSource(c.wav), c.expected);
  }
}

TEST(AudioPcmConverterTest, ReportsWhatItCannotRead) {
  const QByteArray fmt16 = chunk("fmt ", fmtBody(1, 1, 16000, 16));
  const QByteArray data = chunk("data", test::pcmBytes({1, 2}));
  const QString prefix = QStringLiteral("unable to read source file: ");
  struct Case {
    QByteArray wav;
    QString message;
  };
  // Container faults carry the prefix and count as an unreadable source; a well-formed file with
  // an unsupported depth, channel count or float width does not. In the second LIST row the
  // declared size leads past the end, so the "data" chunk behind it is never reached.
  const std::vector<Case> cases = {
      {"RIFF\0", prefix + "WAV too short"},
      {QByteArray("RIFX") + le32(4) + "WAVE" + fmt16 + data, prefix + "not a RIFF/WAVE file"},
      {QByteArray("RIFF") + le32(4) + "AVI " + fmt16 + data, prefix + "not a RIFF/WAVE file"},
      {riff(chunk("fmt ", QByteArray(15, '\0'), 16)), prefix + "truncated fmt chunk"},
      {riff(chunk("fmt ", fmtBody(2, 1, 16000, 16)) + data),
       prefix + "unsupported WAV format tag 2"},
      {riff(data + fmt16), prefix + "data chunk before fmt chunk"},
      {riff(fmt16 + chunk("LIST", "abcd")), prefix + "no data chunk"},
      {riff(fmt16 + chunk("LIST", "abcd", 0xFFFFFFF0) + data), prefix + "no data chunk"},
      {riff(chunk("fmt ", fmtBody(1, 1, 16000, 12)) + data), "unsupported bit depth 12"},
      {riff(chunk("fmt ", fmtBody(1, 1, 16000, 0)) + data), "unsupported bit depth 0"},
      {riff(chunk("fmt ", fmtBody(1, 1, 16000, 40)) + data), "unsupported bit depth 40"},
      {riff(chunk("fmt ", fmtBody(1, 0, 16000, 16)) + data), "unsupported channel count"},
      {riff(chunk("fmt ", fmtBody(3, 1, 16000, 16)) + data), "unsupported float width 16"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    try {
      AudioPcmConverter::convertWavTo16kMonoPcmWithFormat(c.wav);
      ADD_FAILURE();
    } catch (const AudioConversionException& e) {
      EXPECT_EQ(e.message(), c.message);
      EXPECT_EQ(e.isUnreadableSource(), c.message.startsWith(prefix));
    }
  }
  // A rate of 0 has an exception type and message of its own, so it cannot share the table's
  // catch.
  try {
    AudioPcmConverter::convertWavTo16kMonoPcmWithFormat(
        riff(chunk("fmt ", fmtBody(1, 2, 0, 16)) + data));
    ADD_FAILURE();
  } catch (const InvalidArgumentException& e) {
    EXPECT_EQ(e.message(), QStringLiteral("inputRate: must be > 0"));
  }
}

TEST(AudioPcmConverterTest, QuantisesToTheNearestSixteenBitValue) {
  // Scaled by 32768, halves round away from zero: 0.5 gives 1 and -0.5 gives -1, while 0.49 gives
  // 0. 1.0 becomes 32768 and is held at 32767, and NaN becomes 0.
  const std::vector<double> samples = {1.0, -1.0, 0.5 / 32768,  -0.5 / 32768, 0.49 / 32768,
                                       2.0, -7.0, std::nan(""), 0.25};
  EXPECT_EQ(test::pcmSamples(AudioPcmConverter::floatToPcm16(samples)),
            (std::vector<int16_t>{32767, -32768, 1, -1, 0, 32767, -32768, 0, 8192}));
}

TEST(AudioPcmConverterTest, ConvertsOtherLayoutsTo16kMono) {
  // 48 kHz stereo 16-bit: one second gives exactly 16,000 samples.
  std::vector<int16_t> stereo(2 * 48000);
  // i / 2 is an integer division, so left and right get the same value and their mean is the tone
  // itself.
  for (size_t i = 0; i < stereo.size(); ++i)
    stereo[i] =
        static_cast<int16_t>(std::lround(8000 * std::sin(2 * M_PI * 440 * double(i / 2) / 48000)));
  const QByteArray wav = test::wavBytes(1, 2, 48000, 16, test::pcmBytes(stereo));
  const ConvertedPcm converted = AudioPcmConverter::convertWavTo16kMonoPcmWithFormat(wav);
  EXPECT_EQ(converted.pcm.size(), 2 * 16000);
  EXPECT_EQ(converted.source.sampleRate, 48000);
  const auto out = test::pcmSamples(converted.pcm);
  // The tone survives at its level: sample 8000 sits on input sample 24000.
  EXPECT_NEAR(out[8000], 8000 * std::sin(2 * M_PI * 440 * 24000.0 / 48000), 8);
}

// The converter over an open file reads the same samples as over bytes in memory, piece by
// piece.
TEST(AudioPcmConverterTest, FileSourceMatchesMemory) {
  // The 7 extra samples make the length uneven: 132307 * 16000 / 44100 is 48002.5, and the reader
  // must announce 48002, rounded down.
  std::vector<int16_t> samples = test::whiteNoise(3 * 44100 + 7, 9000, 11);
  const QByteArray wav = test::wavBytes(1, 1, 44100, 16, test::pcmBytes(samples));
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("in.wav"));
  test::writeFile(path, wav);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  FileByteSource source(file);
  WavPcm16kReader reader(source);
  QByteArray streamed;
  int pieces = 0;
  reader.run([&](std::span<const int16_t> pcm) {
    ++pieces;
    streamed.append(reinterpret_cast<const char*>(pcm.data()),
                    static_cast<qsizetype>(pcm.size_bytes()));
  });
  // With a single piece the comparison below would say nothing about the joins between pieces,
  // where resampler state has to carry over.
  EXPECT_GT(pieces, 1);
  EXPECT_EQ(streamed, AudioPcmConverter::convertWavTo16kMonoPcmWithFormat(wav).pcm);
  EXPECT_EQ(reader.outputSamples(), static_cast<int64_t>(samples.size()) * 16000 / 44100);
}

}  // namespace
}  // namespace orvane
