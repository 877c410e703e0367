#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace orvane::diagnostics_json {

// Shared pieces of the diagnostics records' JSON forms.

// The stored id: upper-cased when it has the shape of a UUID; a new UUID when it is not a text.
QString readId(const nlohmann::json& map);

// Sets `key` unless `value` is none.
template <typename T>
void putOptional(nlohmann::json& map, std::string_view key, const std::optional<T>& value) {
  if (value)
    map[std::string(key)] = *value;
}

}  // namespace orvane::diagnostics_json
