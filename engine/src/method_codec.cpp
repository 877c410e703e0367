/*
 * Translates method calls and their answers to and from bytes, using the value writer and reader
 * for each part. Decoding reads the parts in exactly the order that encoding wrote them, so the
 * two must change together. Input that breaks the layout ends in a CodecException.
 */
#include "engine/src/method_codec.h"

#include "engine/src/codec_exception.h"
#include "engine/src/value_reader.h"
#include "engine/src/value_writer.h"
#include "engine/src/wire_format.h"

namespace orvane::engine {

namespace {

// The name in what only serves the exception text, such as "method name is not a string".
QString readString(ValueReader& reader, const char* what) {
  EncodableValue value = reader.readValue();
  if (!value.isString())
    throw CodecException(std::string(what) + " is not a string");
  return value.toString();
}

}  // namespace

QByteArray encodeMethodCall(const MethodCall& call) {
  ValueWriter writer;
  writer.writeValue(call.method);
  writer.writeValue(call.arguments);
  return writer.take();
}

MethodCall decodeMethodCall(QByteArrayView bytes) {
  ValueReader reader(bytes);
  MethodCall call;
  call.method = readString(reader, "method name");
  call.arguments = reader.readValue();
  // Bytes left after the arguments make the whole call malformed.
  reader.expectEnd();
  return call;
}

QByteArray encodeSuccessEnvelope(const EncodableValue& result) {
  ValueWriter writer;
  writer.writeByte(wire::kSuccessEnvelope);
  writer.writeValue(result);
  return writer.take();
}

QByteArray encodeErrorEnvelope(const MethodError& error) {
  ValueWriter writer;
  writer.writeByte(wire::kErrorEnvelope);
  writer.writeValue(error.code);
  // Null and empty messages stay distinct: a null QString is written as a null value, an empty one
  // as a string.
  writer.writeValue(error.message.isNull() ? EncodableValue() : EncodableValue(error.message));
  writer.writeValue(error.details);
  return writer.take();
}

MethodEnvelope decodeEnvelope(QByteArrayView bytes) {
  ValueReader reader(bytes);
  MethodEnvelope envelope;
  // For example, byte 1, "busy", null, null gives an error with code "busy", a null message and
  // null details.
  switch (reader.readByte()) {
    case wire::kSuccessEnvelope:
      envelope = reader.readValue();
      break;
    case wire::kErrorEnvelope: {
      MethodError error;
      error.code = readString(reader, "error code");
      EncodableValue message = reader.readValue();
      if (message.isString())
        error.message = message.toString();
      else if (!message.isNull())
        throw CodecException("error message is neither a string nor null");
      error.details = reader.readValue();
      envelope = std::move(error);
      break;
    }
    default:
      throw CodecException("unknown envelope");
  }
  reader.expectEnd();
  return envelope;
}

}  // namespace orvane::engine
