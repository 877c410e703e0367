/*
 * Checks the byte format of method calls and reply envelopes directly, with no channel or event
 * loop. The round trips show that decoding undoes encoding, also for absent arguments and values.
 * The malformed inputs are mostly joined from valid encoded pieces, with one missing, of the wrong
 * kind or left over, and the decoder must answer with a CodecException.
 */
#include "engine/src/method_codec.h"
#include "engine/src/codec_exception.h"
#include "engine/src/standard_codec.h"

#include <gtest/gtest.h>

namespace orvane::engine {
namespace {

TEST(MethodCodec, RoundTripsCallsAndEnvelopes) {
  const MethodCall call{"settingsSet", EncodableMap{{"key", "lumeth.x"}, {"value", 3}}};
  EXPECT_EQ(decodeMethodCall(encodeMethodCall(call)), call);
  EXPECT_EQ(decodeMethodCall(encodeMethodCall({"noArguments", {}})).arguments, EncodableValue());

  EXPECT_EQ(std::get<EncodableValue>(decodeEnvelope(encodeSuccessEnvelope({}))), EncodableValue());
  EXPECT_EQ(std::get<EncodableValue>(decodeEnvelope(encodeSuccessEnvelope(EncodableList{1}))),
            EncodableValue(EncodableList{1}));

  const MethodError error{"io_failed", "disk full", EncodableMap{{"platformCode", 28}}};
  EXPECT_EQ(std::get<MethodError>(decodeEnvelope(encodeErrorEnvelope(error))), error);
  // A null QString differs from an empty one, and the round trip has to keep that difference.
  const MethodError withoutMessage =
      std::get<MethodError>(decodeEnvelope(encodeErrorEnvelope({"x", QString(), {}})));
  EXPECT_TRUE(withoutMessage.message.isNull());
}

TEST(MethodCodec, RefusesMalformedCallsAndEnvelopes) {
  // A valid encoded number, put where the format wants a string.
  const QByteArray value = encodeValue(1);
  const std::vector<std::pair<const char*, QByteArray>> calls = {
      {"empty", {}},
      {"method name not a string", value + encodeValue({})},
      {"arguments missing", encodeValue("m")},
      {"trailing bytes", encodeMethodCall({"m", {}}) + '\0'},
  };
  for (const auto& [name, input] : calls)
    EXPECT_THROW(decodeMethodCall(input), CodecException) << name;

  // The first byte selects the kind: 0 is followed by one value, 1 by code, message and details,
  // and 2 is unknown.
  const std::vector<std::pair<const char*, QByteArray>> envelopes = {
      {"empty", {}},
      {"unknown envelope", QByteArray(1, '\2') + encodeValue({})},
      {"success without value", QByteArray(1, '\0')},
      {"error code not a string", QByteArray(1, '\1') + value + encodeValue({}) + encodeValue({})},
      {"error message a number", QByteArray(1, '\1') + encodeValue("c") + value + encodeValue({})},
      {"error without details", QByteArray(1, '\1') + encodeValue("c") + encodeValue({})},
      {"trailing bytes", encodeSuccessEnvelope(1) + '\0'},
  };
  for (const auto& [name, input] : envelopes)
    EXPECT_THROW(decodeEnvelope(input), CodecException) << name;
}

}  // namespace
}  // namespace orvane::engine
