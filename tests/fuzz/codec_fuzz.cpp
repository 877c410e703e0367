// Feeds arbitrary bytes to the decoders of the standard codec, as the other library might.
// Bytes that decode must encode back to exactly themselves: the wire form is canonical, so
// this is the round trip (decode, encode, decode again) compared bit for bit, NaNs included.
#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <cstdlib>

#include "engine/src/codec_exception.h"
#include "engine/src/method_codec.h"
#include "engine/src/standard_codec.h"

namespace {

using namespace orvane::engine;

void require(bool condition) {
  if (!condition)
    std::abort();
}

template <typename Decode, typename Encode>
void roundTrip(QByteArrayView input, Decode decode, Encode encode) {
  try {
    const auto decoded = decode(input);
    const QByteArray encoded = encode(decoded);
    require(encoded == input);
    require(encode(decode(encoded)) == encoded);
  } catch (const CodecException&) {
    // Refusing malformed bytes is the expected outcome for most inputs.
  }
}

QByteArray encodeEnvelope(const MethodEnvelope& envelope) {
  if (const auto* error = std::get_if<MethodError>(&envelope))
    return encodeErrorEnvelope(*error);
  return encodeSuccessEnvelope(std::get<EncodableValue>(envelope));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArrayView input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  roundTrip(
      input, [](QByteArrayView b) { return decodeValue(b); }, &encodeValue);
  roundTrip(
      input, [](QByteArrayView b) { return decodeMethodCall(b); }, &encodeMethodCall);
  roundTrip(
      input, [](QByteArrayView b) { return decodeEnvelope(b); }, &encodeEnvelope);
  return 0;
}
