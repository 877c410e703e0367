/*
 * Turns the raw bytes of an answer into a JSON object, or throws at the first check that fails.
 */
#include "core/src/api/decode_json_body.h"

#include "core/src/api/json_body_shape_exception.h"
#include "core/src/util/strict_utf8.h"

namespace orvane {

nlohmann::json parseJsonObjectBody(const QByteArray& bytes) {
  if (!decodeStrictUtf8(bytes))
    throw OrvaneException(QStringLiteral("response body is not valid UTF-8"));
  // Throws on malformed JSON and on an empty body, so the next check sees only complete values.
  nlohmann::json value = nlohmann::json::parse(bytes.cbegin(), bytes.cend());
  if (!value.is_object())
    throw JsonBodyShapeException();
  return value;
}

}  // namespace orvane
