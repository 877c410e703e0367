/*
 * Runs a fresh writer or reader for one value; decoding also calls expectEnd, so a valid value
 * followed by extra bytes throws.
 */
#include "engine/src/standard_codec.h"

#include "engine/src/value_reader.h"
#include "engine/src/value_writer.h"

namespace orvane::engine {

QByteArray encodeValue(const EncodableValue& value) {
  ValueWriter writer;
  writer.writeValue(value);
  return writer.take();
}

EncodableValue decodeValue(QByteArrayView bytes) {
  ValueReader reader(bytes);
  EncodableValue value = reader.readValue();
  reader.expectEnd();
  return value;
}

}  // namespace orvane::engine
