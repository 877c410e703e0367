#pragma once

#include "core/src/history/history_decode_exception.h"
#include "core/src/util/instant.h"

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace orvane {

// Field readers of the local documents' decoders, over a decoded JSON object (a value that is
// not an object reads as one without members). Lists and objects are returned as references
// into `map`, which must outlive them.

// Tolerant readers: the value when it has the expected type, none otherwise (absent, null or
// another type). They never throw.
std::optional<QString> optionalString(const nlohmann::json& map, std::string_view key);
// An integer, or a finite real with an integral value (3.0 gives 3; 3.5 and "3" give none).
std::optional<qint64> optionalInt(const nlohmann::json& map, std::string_view key);
// Any number, as a real.
std::optional<double> optionalDouble(const nlohmann::json& map, std::string_view key);
std::optional<bool> optionalBool(const nlohmann::json& map, std::string_view key);
// optionalString, then parseIso8601.
std::optional<Instant> optionalDate(const nlohmann::json& map, std::string_view key);
// nullptr unless the member is a list / an object.
const nlohmann::json* optionalList(const nlohmann::json& map, std::string_view key);
const nlohmann::json* optionalObject(const nlohmann::json& map, std::string_view key);

// Strict readers; they throw HistoryDecodeException:
//   missing or non-string key "<key>"
//   missing or non-array key "<key>"
//   key "<key>" is not an ISO-8601 second-precision date: <text>
QString requireString(const nlohmann::json& map, std::string_view key);
const nlohmann::json& requireList(const nlohmann::json& map, std::string_view key);
Instant requireDate(const nlohmann::json& map, std::string_view key);

// The same checks on a member already taken from its object (none: absent or of another
// type), with the same messages.
QString requireText(std::optional<QString> text, std::string_view key);
Instant requireDateText(const std::optional<QString>& text, std::string_view key);
[[noreturn]] void failMissingList(std::string_view key);
template <typename List>
List requireListFound(std::optional<List> list, std::string_view key) {
  if (!list)
    failMissingList(key);
  return *std::move(list);
}

}  // namespace orvane
