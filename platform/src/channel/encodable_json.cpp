/*
 * Converts between JSON trees and channel values, and parses bytes into a JSON tree. Both
 * converters walk a value recursively, so the nesting limit that parseJsonDocument applies while
 * parsing also bounds the recursion of a later encodableFromJson on its result. One double that
 * cannot be written makes jsonFromEncodable give nothing for the whole value, never a partial
 * tree.
 */
#include "platform/src/channel/encodable_json.h"

#include <cmath>

#include "engine/src/wire_format.h"

namespace orvane::platform {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;
using Json = nlohmann::ordered_json;

EncodableValue encodableFromJson(const Json& json) {
  switch (json.type()) {
    case Json::value_t::boolean:
      return json.get<bool>();
    case Json::value_t::number_integer:
      return json.get<std::int64_t>();
    case Json::value_t::number_unsigned: {
      const auto number = json.get<std::uint64_t>();
      // The parser tags non-negative integers as unsigned, so a plain 5 comes through here too.
      // 9223372036854775807 still fits the signed type and stays an integer; 9223372036854775808
      // becomes a double, and larger numbers may be rounded.
      if (number <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return static_cast<std::int64_t>(number);
      return static_cast<double>(number);
    }
    case Json::value_t::number_float:
      return json.get<double>();
    case Json::value_t::string:
      return QString::fromStdString(json.get_ref<const std::string&>());
    case Json::value_t::array: {
      EncodableList list;
      list.reserve(json.size());
      for (const Json& item : json)
        list.push_back(encodableFromJson(item));
      return list;
    }
    case Json::value_t::object: {
      EncodableMap map;
      for (auto it = json.begin(); it != json.end(); ++it)
        map.insert(QString::fromStdString(it.key()), encodableFromJson(it.value()));
      return map;
    }
    default:
      // Null ends here, as do the binary and discarded kinds, which have no case above.
      return EncodableValue();
  }
}

std::optional<Json> jsonFromEncodable(const EncodableValue& value) {
  if (value.isBool())
    return Json(value.toBool());
  if (value.isInt())
    return Json(value.toInt());
  if (value.isDouble()) {
    // The library writes a non-finite number as null, so letting it through would silently change
    // the value's kind in the file.
    if (!std::isfinite(value.toDouble()))
      return std::nullopt;
    return Json(value.toDouble());
  }
  if (value.isString())
    return Json(value.toString().toStdString());
  if (value.isList()) {
    Json list = Json::array();
    for (const EncodableValue& item : value.toList()) {
      std::optional<Json> json = jsonFromEncodable(item);
      if (!json)
        return std::nullopt;
      list.push_back(std::move(*json));
    }
    return list;
  }
  if (value.isMap()) {
    Json map = Json::object();
    for (const auto& [key, item] : value.toMap()) {
      std::optional<Json> json = jsonFromEncodable(item);
      if (!json)
        return std::nullopt;
      map[key.toStdString()] = std::move(*json);
    }
    return map;
  }
  return Json();
}

std::optional<Json> parseJsonDocument(const QByteArray& bytes) {
  // Reading a value and writing it back recurse once per level: a document nested as deep as a
  // file allows would overflow the stack. The document's own container holds values as deep as
  // the channel carries (`depth` counts the containers around the one that opens), no deeper.
  struct TooDeep {};
  const Json::parser_callback_t limitDepth = [](int depth, Json::parse_event_t event, Json&) {
    const bool opens =
        event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
    // The outermost container is reported with depth 0, so one with exactly kMaxNestingDepth
    // containers around it still passes and the next one inside it does not. Throwing ends the
    // parse at once; returning false would only drop that container and go on reading.
    if (opens && depth > engine::wire::kMaxNestingDepth)
      throw TooDeep{};
    return true;
  };
  try {
    // The last argument turns the parser's own exceptions off: malformed text comes back as a
    // discarded value, which the next check catches.
    Json document = Json::parse(bytes.constBegin(), bytes.constEnd(), limitDepth, false);
    if (document.is_discarded())
      return std::nullopt;
    return document;
  } catch (const TooDeep&) {
    return std::nullopt;
  }
}

}  // namespace orvane::platform
