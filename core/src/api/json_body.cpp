/*
 * Copies the non-null members into a fresh ordered object; only the top level is filtered, so
 * nested nulls stay.
 */
#include "core/src/api/json_body.h"

namespace orvane {

nlohmann::ordered_json jsonBody(nlohmann::ordered_json map) {
  if (!map.is_object())
    return map;
  auto body = nlohmann::ordered_json::object();
  for (auto& [key, value] : map.items()) {
    if (!value.is_null())
      body.emplace(key, std::move(value));
  }
  return body;
}

}  // namespace orvane
