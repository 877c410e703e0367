#pragma once

#include <QByteArray>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/src/encodable_value.h"

namespace orvane::platform {

// Channel values in JSON files that keep each value's kind: integers and reals stay apart (a
// double is written with a fraction, so 2.0 reads back as a double) and maps keep their order.

// A parsed document as a channel value; integers beyond 64 bits become doubles.
engine::EncodableValue encodableFromJson(const nlohmann::ordered_json& json);
// None when the value holds a double that JSON cannot write (NaN or an infinity).
std::optional<nlohmann::ordered_json> jsonFromEncodable(const engine::EncodableValue& value);

// The document in `bytes`, or none when it is not well-formed JSON in UTF-8 or nests containers
// deeper than the channel carries.
std::optional<nlohmann::ordered_json> parseJsonDocument(const QByteArray& bytes);

}  // namespace orvane::platform
