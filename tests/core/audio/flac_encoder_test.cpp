/*
 * Checks the FLAC encoder from the bit level up to whole streams. Encoded PCM is decoded by the
 * reference library and compared with the input, while chosen header bytes are compared with
 * values worked out by hand. Checksums and the search for Rice parameters are compared with slow,
 * plain versions written here. Further tests read stream headers back, reject damaged ones, and
 * show that feeding PCM in pieces yields the same bytes as one call.
 */
#include <FLAC/format.h>
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <numeric>
#include <random>

#include "core/src/audio/bit_writer.h"
#include "core/src/audio/flac_crc.h"
#include "core/src/audio/flac_encoder.h"
#include "core/src/audio/flac_format_exception.h"
#include "core/src/audio/flac_frame_encoder.h"
#include "core/src/audio/flac_rice_planner.h"
#include "core/src/audio/flac_stream_encoder.h"
#include "core/src/audio/flac_stream_info.h"
#include "core/src/util/invalid_argument_exception.h"
#include "core/src/util/logger.h"
#include "tests/core/audio/audio_fixtures.h"
#include "tests/core/audio/flac_reference_decoder.h"

namespace orvane {
namespace {

using test::pcmBytes;

// Keep count at 32768 or below: beyond that the values wrap to negative and the line is no longer
// straight.
std::vector<int16_t> ramp(int count) {
  std::vector<int16_t> samples(static_cast<size_t>(count));
  std::iota(samples.begin(), samples.end(), int16_t{0});
  return samples;
}

// Asking for more samples than the fixture holds would pad the end with zeros.
std::vector<int16_t> firstSpeech(size_t count) {
  auto speech = test::speechSamples();
  speech.resize(count);
  return speech;
}

struct RoundTripCase {
  const char* name;
  std::vector<int16_t> samples;
};

// Every stream must pass the reference tool's test, decode to exactly its input and carry
// the input's MD5.
TEST(FlacEncoderTest, ReferenceDecoderGetsBackEveryInput) {
  // Each extreme is held for three samples, then the signal jumps by 65535. Prediction residuals
  // therefore exceed the 16-bit range of the samples.
  std::vector<int16_t> extremes(9000);
  for (size_t i = 0; i < extremes.size(); ++i)
    extremes[i] = (i / 3) % 2 ? int16_t{32767} : int16_t{-32768};
  // The three speech lengths lie just below, at and just above one block of 4096. The longest case
  // makes 131 frames, so its last frame numbers, 128 to 130, need two bytes.
  const std::vector<RoundTripCase> cases = {
      {"empty", {}},
      {"one sample", {1234}},
      {"speech 4095", firstSpeech(4095)},
      {"speech 4096", firstSpeech(4096)},
      {"speech 4097", firstSpeech(4097)},
      {"whole speech", test::speechSamples()},
      {"silence", std::vector<int16_t>(10000, 0)},
      {"full-scale square", test::squareWave(20000, 80, 32767, -32768)},
      {"full-scale white noise", test::whiteNoise(20000, 32767, 1)},
      {"quiet white noise", test::whiteNoise(20000, 40, 2)},
      {"ramp", ramp(12000)},
      {"full-scale extremes", extremes},
      {"more than 128 frames", test::whiteNoise(130 * 4096 + 17, 300, 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray pcm = pcmBytes(c.samples);
    const QByteArray flac = FlacEncoder::encodePcm16Mono(pcm);

    QString toolOutput;
    EXPECT_TRUE(test::passesFlacTest(flac, &toolOutput)) << toolOutput.toStdString();
    const test::ReferenceDecode decoded = test::decodeWithLibFlac(flac);
    EXPECT_TRUE(decoded.ok) << decoded.error.toStdString();
    EXPECT_EQ(decoded.samples, c.samples);
    // The checksum covers the raw PCM bytes, so it can be compared with a hash of the input.
    EXPECT_EQ(decoded.md5, QCryptographicHash::hash(pcm, QCryptographicHash::Md5));
    EXPECT_EQ(decoded.sampleRate, 16000u);
    EXPECT_EQ(decoded.channels, 1u);
    EXPECT_EQ(decoded.bitsPerSample, 16u);
    EXPECT_EQ(decoded.totalSamples, c.samples.size());
    // Rounds up to whole blocks: 4097 samples give 8192 / 4096 = 2 frames, and no samples give
    // none.
    EXPECT_EQ(decoded.frames.size(), (c.samples.size() + 4095) / 4096);
  }
}

TEST(FlacEncoderTest, OddTrailingByteIsDroppedWithWarning) {
  std::vector<LogRecord> records;
  const int handler = log_root::addHandler([&](const LogRecord& r) { records.push_back(r); });
  QByteArray pcm = pcmBytes({10, -20, 30});
  // The stray byte is not zero, so it would change the stream if it were encoded or hashed.
  const QByteArray withOdd = pcm + QByteArray(1, '\x7F');
  const QByteArray flac = FlacEncoder::encodePcm16Mono(withOdd);
  // The handler refers to a local vector and must be gone before that vector is. Removing it here
  // also keeps the second encode below out of the records.
  log_root::removeHandler(handler);

  EXPECT_EQ(flac, FlacEncoder::encodePcm16Mono(pcm));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].level, LogLevel::warning);
  EXPECT_EQ(records[0].loggerName, QStringLiteral("orvane.audio"));
  EXPECT_EQ(records[0].message,
            QStringLiteral("FLAC encode: dropping trailing odd byte of PCM16 input"));
}

TEST(FlacEncoderTest, EmptyInputIsHeaderOnly) {
  const QByteArray flac = FlacEncoder::encodePcm16Mono({});
  // 42 bytes are the 4-byte marker, a 4-byte block header and 34 bytes of STREAMINFO.
  ASSERT_EQ(flac.size(), 42);
  // 0x80 marks the last metadata block, with type 0 for STREAMINFO; 0x22 is its length, 34.
  EXPECT_EQ(flac.left(8), QByteArray("fLaC\x80\x00\x00\x22", 8));
  // Block sizes 4096/4096, frame sizes 0/0.
  EXPECT_EQ(flac.mid(8, 10), QByteArray("\x10\x00\x10\x00\x00\x00\x00\x00\x00\x00", 10));
  EXPECT_EQ(flac.right(16), QCryptographicHash::hash({}, QCryptographicHash::Md5));
  EXPECT_EQ(flacAudioDataOffset(flac), 42);
}

TEST(FlacEncoderTest, ChoosesTheSubframeTheBlockCallsFor) {
  struct Case {
    const char* name;
    std::vector<int16_t> samples;
    int type;
  };
  // The first block holds -7 throughout: what makes a block constant is equal samples, not zeros.
  // Full-scale noise cannot be predicted, so storing it raw is cheapest.
  const std::vector<Case> cases = {
      {"silence", std::vector<int16_t>(4096, -7), FLAC__SUBFRAME_TYPE_CONSTANT},
      {"full-scale noise", test::whiteNoise(4096, 32767, 9), FLAC__SUBFRAME_TYPE_VERBATIM},
      {"speech", firstSpeech(4096), FLAC__SUBFRAME_TYPE_FIXED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto decoded = test::decodeWithLibFlac(FlacEncoder::encodePcm16Mono(pcmBytes(c.samples)));
    ASSERT_EQ(decoded.frames.size(), 1u);
    EXPECT_EQ(decoded.frames[0].subframeType, c.type);
  }
  // A constant block is a 3-byte sub-frame: 6 header bytes + 3 + 2 checksum bytes.
  EXPECT_EQ(FlacFrameEncoder().encode(std::vector<int16_t>(4096, 5), 0).size(), 11);
}

TEST(FlacEncoderTest, RampIsFixedOrderTwoWithZeroResiduals) {
  const auto decoded = test::decodeWithLibFlac(FlacEncoder::encodePcm16Mono(pcmBytes(ramp(4096))));
  ASSERT_EQ(decoded.frames.size(), 1u);
  const auto& frame = decoded.frames[0];
  EXPECT_EQ(frame.subframeType, FLAC__SUBFRAME_TYPE_FIXED);
  // On a straight line, twice the last sample minus the one before predicts the next exactly.
  // Orders 3 and 4 would also leave zeros, but each extra order stores one more 16-bit warm-up
  // sample, so order 2 is the smallest.
  EXPECT_EQ(frame.order, 2u);
  // With parameter 0 a zero residual costs a single bit, the least a Rice code can take.
  for (uint32_t k : frame.riceParameters)
    EXPECT_EQ(k, 0u);
}

TEST(FlacEncoderTest, BlockSizesAndTheShortLastFrame) {
  const auto speech = firstSpeech(4097);
  const QByteArray one = FlacEncoder::encodePcm16Mono(pcmBytes(firstSpeech(4096)));
  // The first frame starts at byte 42, and the upper half of its third byte is the block size
  // code. Code 12 stands for 256 * 2^(12 - 8) = 4096.
  EXPECT_EQ(static_cast<uint8_t>(one[42 + 2]) >> 4, 12);

  const QByteArray two = FlacEncoder::encodePcm16Mono(pcmBytes(speech));
  // Encoding the leftover sample alone as frame 1 must give exactly the tail of the stream. This
  // shows that a short last block is not padded.
  const QByteArray last = FlacFrameEncoder().encode(std::span(speech).last(1), 1).toByteArray();
  ASSERT_TRUE(two.endsWith(last));
  EXPECT_EQ(static_cast<uint8_t>(last[2]) >> 4, 6);  // block size in 8 bits after the number
  EXPECT_EQ(static_cast<uint8_t>(last[4]), 1);       // frame number 1
  EXPECT_EQ(static_cast<uint8_t>(last[5]), 0);       // block of 1 sample
  EXPECT_EQ(static_cast<uint8_t>(last[7]), 0x00);    // CONSTANT sub-frame

  // Sizes in FLAC's table have a code of their own. Others use code 6, with the size in one byte
  // up to 256, or code 7, with two bytes.
  EXPECT_EQ(FlacFrameEncoder::blockSizeCode(192), 1);
  EXPECT_EQ(FlacFrameEncoder::blockSizeCode(4608), 5);
  EXPECT_EQ(FlacFrameEncoder::blockSizeCode(256), 8);
  EXPECT_EQ(FlacFrameEncoder::blockSizeCode(255), 6);
  EXPECT_EQ(FlacFrameEncoder::blockSizeCode(257), 7);
  // A 300-sample block states its size in 16 bits.
  const QByteArray frame = FlacFrameEncoder().encode(firstSpeech(300), 0).toByteArray();
  // The size is stored minus one: 299 = 0x012B. It follows four header bytes and a one-byte frame
  // number.
  EXPECT_EQ(frame.mid(5, 2), QByteArray("\x01\x2B", 2));
}

TEST(FlacEncoderTest, FrameNumbersUseTheVariableLengthCoding) {
  struct Case {
    uint64_t number;
    QByteArray bytes;
  };
  // The values sit on both sides of a length change or at the top of a length. 128 is binary 10
  // 000000, so the lead byte is 0xC0 + 2 and the next 0x80 + 0. The largest number has 36 bits and
  // takes seven bytes.
  const std::vector<Case> cases = {
      {0, QByteArray("\x00", 1)},
      {127, QByteArray("\x7F", 1)},
      {128, QByteArray("\xC2\x80", 2)},
      {0x7FF, QByteArray("\xDF\xBF", 2)},
      {0x800, QByteArray("\xE0\xA0\x80", 3)},
      {0x7FFFFFFF, QByteArray("\xFD\xBF\xBF\xBF\xBF\xBF", 6)},
      {0xFFFFFFFFFull, QByteArray("\xFE\xBF\xBF\xBF\xBF\xBF\xBF", 7)},
  };
  // A block of 4096 has its own size code, so no size bytes come between the frame number and the
  // checksum read below.
  const std::vector<int16_t> block(4096, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    const QByteArray frame = FlacFrameEncoder().encode(block, c.number).toByteArray();
    EXPECT_EQ(frame.mid(4, c.bytes.size()), c.bytes);
    // The header checksum covers everything before it, which is four fixed bytes plus the frame
    // number.
    EXPECT_EQ(static_cast<uint8_t>(frame[4 + c.bytes.size()]),
              FlacCrc8::compute(QByteArrayView(frame).first(4 + c.bytes.size())));
  }
}

TEST(BitWriterTest, WritesFieldsMostSignificantBitFirst) {
  BitWriter writer;
  // Four bits first leave the writer off a byte boundary, so the whole bytes that follow have to
  // be split across two.
  writer.writeUnsigned(0xA, 4);
  writer.writeBytes(QByteArray("\x12\x34", 2));
  writer.writeUnsigned(0, 0);
  writer.writeSigned(-2);
  writer.writeUnsigned(1, 1);
  EXPECT_EQ(writer.bitCount(), 4 + 16 + 16 + 1);
  // The fields in hex are A, 12, 34, FFFE (-2 in 16 bits) and a single 1 bit. Those 37 bits are
  // filled up with three zeros, which makes the last byte E8.
  EXPECT_EQ(writer.toBytes(), QByteArray("\xA1\x23\x4F\xFF\xE8", 5));

  BitWriter wide;
  wide.writeUnsigned(0x0123456789ABCDEFull, 64);
  // Only the lowest three bits of the value are taken, giving 111 and five zeros of padding: 0xE0.
  wide.writeUnsigned(0xFFFF, 3);
  EXPECT_EQ(wide.toBytes(), QByteArray("\x01\x23\x45\x67\x89\xAB\xCD\xEF\xE0", 9));
}

TEST(BitWriterTest, RejectsBitCountsOutsideTheRange) {
  BitWriter writer;
  try {
    writer.writeUnsigned(0, -1);
    FAIL();
  } catch (const InvalidArgumentException& e) {
    EXPECT_EQ(e.message(), QStringLiteral("bits: must be >= 0"));
  }
  try {
    writer.writeUnsigned(0, 65);
    FAIL();
  } catch (const InvalidArgumentException& e) {
    EXPECT_EQ(e.message(), QStringLiteral("bits: must be <= 64"));
  }
}

// Works bit by bit, highest bit first, starting from zero and using the polynomial 0x8005. It
// needs no table, so it is an independent yardstick for FlacCrc16.
uint16_t bitwiseCrc16(QByteArrayView bytes) {
  uint16_t crc = 0;
  for (char byte : bytes) {
    // Each byte enters at the top of the register; the loop then shifts out one bit at a time and
    // applies the polynomial whenever that bit was set.
    crc ^= static_cast<uint16_t>(static_cast<uint8_t>(byte) << 8);
    for (int bit = 0; bit < 8; ++bit)
      crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x8005 : crc << 1);
  }
  return crc;
}

TEST(FlacCrcTest, MatchesTheStandardCheckValues) {
  EXPECT_EQ(FlacCrc8::compute("123456789"), 0xF4);
  EXPECT_EQ(FlacCrc16::compute("123456789"), 0xFEE8);
  EXPECT_EQ(FlacCrc16::compute({}), 0);
  const QByteArray noise = pcmBytes(test::whiteNoise(64, 32767, 4));
  // Runs through all lengths from 0 to 128 bytes, so an error tied to a particular length or
  // remainder would show.
  for (qsizetype length = 0; length <= noise.size(); ++length)
    ASSERT_EQ(FlacCrc16::compute(noise.first(length)), bitwiseCrc16(noise.first(length))) << length;
}

TEST(FlacStreamInfoTest, ReadsBackWhatTheEncoderWrote) {
  const QByteArray flac = FlacEncoder::encodePcm16Mono(pcmBytes(test::whiteNoise(24000, 500, 5)));
  // The first 42 bytes are enough for the parser; the audio need not be present.
  const FlacStreamInfo info = parseFlacStreamInfo(flac.first(42));
  EXPECT_EQ(info, (FlacStreamInfo{16000, 1, 24000}));
  EXPECT_EQ(info.durationMs(), 1500);

  EXPECT_EQ((FlacStreamInfo{16000, 1, 8}).durationMs(), 1);  // 0.5 ms rounds up
  EXPECT_EQ((FlacStreamInfo{16000, 1, 7}).durationMs(), 0);
  // A rate of 0 must give 0 instead of a division by zero.
  EXPECT_EQ((FlacStreamInfo{0, 1, 8}).durationMs(), 0);
  // This is the largest total a 36-bit field can hold. Multiplied by 1000 it needs 64-bit
  // arithmetic, and the result of about 1558264778.57 rounds up.
  EXPECT_EQ((FlacStreamInfo{44100, 2, 0xFFFFFFFFFll}).durationMs(), 1558264779);
}

TEST(FlacStreamInfoTest, RejectsWhatIsNotAStreamInfo) {
  const QByteArray good = FlacEncoder::encodePcm16Mono({});
  QByteArray comment = good;
  // 0x84 is the last-block flag 0x80 plus block type 4.
  comment[4] = '\x84';
  QByteArray shortBlock = good;
  // Byte 7 is the lowest byte of the 24-bit block length, so 0x21 declares 33.
  shortBlock[7] = '\x21';
  const std::vector<std::pair<QByteArray, QString>> cases = {
      {good.left(41), QStringLiteral("FLAC stream too short for STREAMINFO")},
      {QByteArray("fLaX") + good.mid(4), QStringLiteral("missing fLaC stream marker")},
      {comment, QStringLiteral("first metadata block is 4, expected STREAMINFO")},
      {shortBlock, QStringLiteral("STREAMINFO length 33, expected 34")},
  };
  for (const auto& [bytes, message] : cases) {
    try {
      parseFlacStreamInfo(bytes);
      ADD_FAILURE() << message.toStdString();
    } catch (const FlacFormatException& e) {
      EXPECT_EQ(e.message(), message);
    }
  }
}

TEST(FlacStreamInfoTest, FindsWhereTheAudioFramesBegin) {
  // After the marker come a block with 2 bytes of content and a last block, flagged by 0x80, with
  // 3. Each also has a 4-byte header, which gives 4 + 6 + 7 = 17.
  const QByteArray two = QByteArray("fLaC") + QByteArray("\x04\x00\x00\x02", 4) + "ab" +
                         QByteArray("\x81\x00\x00\x03", 4) + "xyz";
  EXPECT_EQ(flacAudioDataOffset(two), 4 + 6 + 7);
  // The last block's body may lie beyond the bytes given.
  EXPECT_EQ(flacAudioDataOffset(two.left(14)), 4 + 6 + 7);
  EXPECT_EQ(flacAudioDataOffset(two.left(13)), std::nullopt);  // second header incomplete
  EXPECT_EQ(flacAudioDataOffset(QByteArray("fLaC")), std::nullopt);
  EXPECT_EQ(flacAudioDataOffset(QByteArray("fLa")), std::nullopt);
  EXPECT_EQ(flacAudioDataOffset(QByteArray("RIFF\x80\x00\x00\x00", 8)), std::nullopt);
  // This is the largest length 24 bits can state; the offset is worked out from the header,
  // without the body being there.
  EXPECT_EQ(flacAudioDataOffset(QByteArray("fLaC\x80\xFF\xFF\xFF", 8)), 4 + 4 + 0xFFFFFF);
}

}  // namespace
}  // namespace orvane

namespace orvane {
namespace {

// The parameter search written out plainly, partition by partition.
RiceChoice naiveBest(const std::vector<uint32_t>& u, size_t begin, size_t end) {
  const uint64_t c = end - begin;
  if (c == 0)
    return {};
  uint64_t sum = 0;
  for (size_t i = begin; i < end; ++i)
    sum += u[i];
  // k0 is the smallest k for which 2^k reaches the mean of the values. Four values of 5 sum to 20:
  // 4 << 2 is 16, too small, and 4 << 3 is 32, so k0 is 3. If none below 30 fits, it stays 30.
  int k0 = 30;
  for (int k = 0; k < 30; ++k)
    if ((c << k) >= sum) {
      k0 = k;
      break;
    }
  // A value costs its upper part in unary, one stop bit and k low bits. With k = 2, the value 5
  // takes 1 + 1 + 2 = 4 bits.
  const auto cost = [&](int k) {
    uint64_t bits = 0;
    for (size_t i = begin; i < end; ++i)
      bits += (u[i] >> k) + k + 1;
    return bits;
  };
  RiceChoice best{k0, cost(k0)};
  // The neighbours must be strictly cheaper to win. For four values of 5, both k = 2 and k = 3
  // cost 16 bits, so the starting value 3 stays. The planner has to settle ties the same way.
  for (int k : {k0 - 1, k0 + 1})
    if (k >= 0 && k <= 30 && cost(k) < best.bits)
      best = {k, cost(k)};
  return best;
}

// Tries 1, 2, 4, 8 and 16 partitions and keeps the cheapest plan. The result is empty if no split
// works, which needs n to be no greater than the order.
std::optional<RicePlan> naivePlan(const std::vector<uint32_t>& u, int n, int order) {
  std::optional<RicePlan> best;
  for (int p = 0; p <= 4; ++p) {
    const int parts = 1 << p;
    // Partitions must divide the block evenly. The first one loses the warm-up samples, so it must
    // be longer than the order to keep at least one residual.
    if (n % parts != 0 || n / parts - order <= 0)
      continue;
    const int length = n / parts;
    RicePlan plan;
    plan.partitionOrder = p;
    uint64_t bits = 0;
    for (int i = 0; i < parts; ++i) {
      // u starts after the warm-up samples, so each boundary moves back by the order. With n =
      // 4096, order 2 and two partitions, the ranges are 0 to 2045 and 2046 to 4093.
      const auto choice =
          naiveBest(u, i == 0 ? 0 : size_t(length * i - order), size_t(length * (i + 1) - order));
      plan.parameters[size_t(i)] = choice.parameter;
      // A 4-bit parameter field holds at most 14, as 15 is FLAC's escape code. One larger
      // parameter moves all partitions of the plan to 5-bit fields.
      plan.rice2 = plan.rice2 || choice.parameter > 14;
      bits += choice.bits;
    }
    // The 6 bits are the coding method, 2 bits, and the partition order, 4 bits; each partition
    // adds one parameter field.
    plan.bits = bits + uint64_t(parts) * (plan.rice2 ? 5 : 4) + 6;
    // On equal cost the lower partition order stays, and the test below demands the same choice
    // from the planner.
    if (!best || plan.bits < best->bits)
      best = plan;
  }
  return best;
}

// The planner shares sums between partition orders; it must choose exactly what the plain
// search chooses, for residuals of every scale and for block sizes off the fast path.
TEST(FlacRicePlannerTest, AgreesWithThePlainSearch) {
  std::mt19937 random(99);
  for (int trial = 0; trial < 400; ++trial) {
    // Every fifth trial takes a random block size; most of those cannot be halved four times, so
    // fewer partition orders are open to them.
    const int n = trial % 5 == 0 ? 1 + int(random() % 4096) : 4096;
    const int order = int(random() % 5);
    if (n - order < 1)
      continue;
    // A mixture of scales, so that partitions differ and parameters change between orders.
    std::vector<uint32_t> u(size_t(n - order));
    const int scale = int(random() % 21);
    for (size_t i = 0; i < u.size(); ++i) {
      // The number of random bits climbs by up to six from the start of the block to its end, so
      // that splitting pays off.
      const int local = std::clamp(scale + int(i * 7 / u.size()) - 3, 0, 19);
      // About one value in 97 gets 2^19 added, an outlier that pulls the mean of its partition
      // upward.
      u[i] = uint32_t(random() & ((1u << local) - 1)) + (random() % 97 == 0 ? (1u << 19) : 0);
    }
    SCOPED_TRACE(testing::Message() << "n=" << n << " order=" << order << " scale=" << scale);
    RicePlan plan;
    const auto expected = naivePlan(u, n, order);
    ASSERT_EQ(FlacRicePlanner::plan(u.data(), n, order, plan), expected.has_value());
    if (!expected)
      continue;
    EXPECT_EQ(plan.partitionOrder, expected->partitionOrder);
    EXPECT_EQ(plan.bits, expected->bits);
    EXPECT_EQ(plan.rice2, expected->rice2);
    EXPECT_EQ(plan.parameters, expected->parameters);
    // The search over a single undivided range is also checked on its own, without any
    // partitioning.
    const auto single = FlacRicePlanner::bestParameter(u.data(), int(u.size()));
    const auto naive = naiveBest(u, 0, u.size());
    EXPECT_EQ(single.parameter, naive.parameter);
    EXPECT_EQ(single.bits, naive.bits);
  }
}

}  // namespace
}  // namespace orvane

namespace orvane {
namespace {

// PCM arrives in pieces of any size, an odd number of bytes included; the stream must not
// depend on how it was cut.
TEST(FlacStreamEncoderTest, PiecesOfAnySizeGiveTheSameStream) {
  const QByteArray pcm = test::pcmBytes(test::speechSamples());
  const QByteArray whole = FlacEncoder::encodePcm16Mono(pcm);
  // Odd sizes split a sample between two calls, so the encoder must hold a byte over until the
  // next one. 8193 is one byte more than a full block of 4096 samples.
  for (qsizetype piece : {1, 3, 4095, 8193}) {
    SCOPED_TRACE(piece);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::ReadWrite);
    FlacStreamEncoder encoder(buffer);
    for (qsizetype at = 0; at < pcm.size(); at += piece)
      encoder.addPcm16(QByteArrayView(pcm).sliced(at, std::min(piece, pcm.size() - at)));
    // The header carries the MD5 and the sample total, which are known only after the last piece,
    // so the output is compared after this call and not before.
    encoder.finish();
    EXPECT_EQ(out, whole);
    EXPECT_EQ(encoder.totalSamples(), pcm.size() / 2);
  }
}

}  // namespace
}  // namespace orvane
