/*
 * Checks the codec that turns EncodableValue trees into bytes and back. Values sent through
 * encodeValue and decodeValue must come back equal, with map order, the sign of zero and the kind
 * of number kept. Hand-written bytes then fix the layout itself, which a round trip cannot do,
 * since encoder and decoder could change together. Broken bytes given to decodeValue must end in a
 * CodecException.
 */
#include "engine/src/codec_exception.h"
#include "engine/src/standard_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvane::engine {
namespace {

// Taking ints lets bytes above 127 stand in the braces, where a signed char would be a narrowing
// error.
QByteArray bytes(std::initializer_list<int> values) {
  QByteArray out;
  for (int v : values)
    out.append(static_cast<char>(v));
  return out;
}

// Wraps the integer 1 in depth lists, so nested(2) is [[1]]; 64 must decode and 65 must be
// refused.
EncodableValue nested(int depth) {
  EncodableValue value = 1;
  for (int i = 0; i < depth; ++i)
    value = EncodableList{value};
  return value;
}

TEST(StandardCodec, RoundTripsEveryKindOfValue) {
  const EncodableMap ordered{{"zeta", 1}, {"alpha", "a"}, {"mid", EncodableList{}}};
  const std::vector<EncodableValue> values = {
      EncodableValue(),
      true,
      false,
      0,
      -1,
      std::numeric_limits<std::int64_t>::max(),
      std::numeric_limits<std::int64_t>::min(),
      0.5,
      -0.0,
      std::numeric_limits<double>::infinity(),
      std::numeric_limits<double>::denorm_min(),
      "",
      QStringLiteral("汉字 and emoji \U0001F600 and a NUL \0 inside"),
      EncodableList{},
      EncodableMap{},
      EncodableList{EncodableValue(), 1, "two", EncodableList{3.0}, EncodableMap{{"k", false}}},
      EncodableMap{{"nested", ordered}, {"list", EncodableList{ordered, ordered}}},
      nested(64),
  };
  for (const EncodableValue& value : values) {
    const QByteArray encoded = encodeValue(value);
    EXPECT_EQ(decodeValue(encoded), value) << encoded.toHex().toStdString();
  }
}

TEST(StandardCodec, KeepsMapInsertionOrderAndSignOfZero) {
  const EncodableMap map{{"b", 1}, {"a", 2}, {"c", 3}};
  const EncodableMap decoded = decodeValue(encodeValue(map)).toMap();
  ASSERT_EQ(decoded.size(), 3);
  // The keys go in unsorted, so a map that sorted them would put "a" first.
  EXPECT_EQ(decoded.entries()[0].first, "b");
  EXPECT_EQ(decoded.entries()[2].first, "c");
  // -0.0 == 0.0 holds and NaN equals nothing, so comparing doubles would prove neither; signbit
  // and isnan do.
  EXPECT_TRUE(std::signbit(decodeValue(encodeValue(-0.0)).toDouble()));
  const double nan = decodeValue(encodeValue(std::nan(""))).toDouble();
  EXPECT_TRUE(std::isnan(nan));
}

TEST(StandardCodec, KeepsIntegersAndDoublesApart) {
  EXPECT_TRUE(decodeValue(encodeValue(2)).isInt());
  EXPECT_TRUE(decodeValue(encodeValue(2.0)).isDouble());
  EXPECT_TRUE(EncodableValue(qint64{5}).isInt());
  EXPECT_TRUE(EncodableValue("text").isString());  // not a bool
}

// The wire form is shared by two libraries; these bytes pin it down.
TEST(StandardCodec, EncodesTheDocumentedWireForm) {
  EXPECT_EQ(encodeValue({}), bytes({0}));
  EXPECT_EQ(encodeValue(false), bytes({1}));
  EXPECT_EQ(encodeValue(true), bytes({2}));
  EXPECT_EQ(encodeValue(-1), bytes({3, 0x01}));
  // Zigzag doubles 300 to 600, which is 4 * 128 + 88: the low seven bits with the continuation bit
  // give 0xd8, then 0x04. In the same way -1 becomes 1.
  EXPECT_EQ(encodeValue(300), bytes({3, 0xd8, 0x04}));
  EXPECT_EQ(encodeValue(1.0), bytes({4, 0, 0, 0, 0, 0, 0, 0xf0, 0x3f}));
  EXPECT_EQ(encodeValue("é"), bytes({5, 2, 0xc3, 0xa9}));
  EXPECT_EQ(encodeValue(EncodableList{true}), bytes({6, 1, 2}));
  // After the tag come the count, then the key as length and bytes without a string tag, then the
  // tagged value.
  EXPECT_EQ(encodeValue(EncodableMap{{"k", EncodableValue()}}), bytes({7, 1, 1, 'k', 0}));
}

TEST(StandardCodec, RefusesMalformedInput) {
  struct Case {
    const char* name;
    QByteArray input;
  };
  // The five size bytes decode to 2^32 - 1, with no text behind them.
  QByteArray hugeString = bytes({5, 0xff, 0xff, 0xff, 0xff, 0x0f});
  // Encoding this must succeed, as the depth limit is tested on the decoder.
  const QByteArray tooDeep = encodeValue(nested(65));
  // Nine varint bytes carry 63 bits, so a tenth may only add one more: 0x02 there is already too
  // large.
  const std::vector<Case> cases = {
      {"empty", {}},
      {"unknown tag", bytes({8})},
      {"unknown high tag", bytes({0xff})},
      {"trailing bytes", bytes({0, 0})},
      {"two values", bytes({2, 3, 0})},
      {"truncated varint", bytes({3, 0x80})},
      {"varint over 64 bits",
       bytes({3, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x02})},
      {"varint longer than ten bytes",
       bytes({3, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00})},
      {"varint not shortest", bytes({3, 0x81, 0x00})},
      {"truncated double", bytes({4, 0, 0, 0, 0, 0, 0, 0xf0})},
      {"string longer than input", bytes({5, 3, 'a', 'b'})},
      {"string size near 2^32", hugeString},
      {"overlong UTF-8", bytes({5, 2, 0xc0, 0xaf})},
      {"UTF-8 surrogate", bytes({5, 3, 0xed, 0xa0, 0x80})},
      {"UTF-8 above U+10FFFF", bytes({5, 4, 0xf4, 0x90, 0x80, 0x80})},
      {"UTF-8 cut short", bytes({5, 2, 0xe2, 0x82})},
      {"UTF-8 lone continuation", bytes({5, 1, 0x80})},
      {"list count beyond input", bytes({6, 3, 0, 0})},
      {"list count of 2^62", bytes({6, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x40})},
      {"truncated list element", bytes({6, 1, 3})},
      {"map count beyond input", bytes({7, 2, 1, 'a', 0})},
      {"map key not UTF-8", bytes({7, 1, 1, 0xff, 0})},
      {"map value missing", bytes({7, 1, 1, 'a'})},
      {"duplicate key", bytes({7, 2, 1, 'a', 0, 1, 'a', 2})},
      {"nesting deeper than 64", tooDeep},
  };
  for (const Case& c : cases)
    EXPECT_THROW(decodeValue(c.input), CodecException) << c.name;
}

TEST(StandardCodec, RefusesDuplicateKeysInLargeMaps) {
  EncodableMap map;
  for (int i = 0; i < 40; ++i)
    map.insert(QString::number(i), i);
  QByteArray encoded = encodeValue(map);
  ASSERT_NO_THROW(decodeValue(encoded));
  // Rename the last key ("39") to an earlier one ("38").
  const qsizetype at = encoded.lastIndexOf("39");
  // Both keys are two bytes long, so every length and the count still hold, and only the repeated
  // key can cause the refusal.
  encoded[at + 1] = '8';
  EXPECT_THROW(decodeValue(encoded), CodecException);
}

}  // namespace
}  // namespace orvane::engine
