#pragma once

#include "core/src/api/json_field_exception.h"
#include "core/src/util/instant.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

namespace orvane {

// Strict, typed reading of a service answer object, member by member. A required member that is
// missing, null or of the wrong type throws JsonFieldException "缺少字段 <key>"; an optional one
// is absent when missing or null and throws "字段类型错误 <key>" when of the wrong type. Readers
// never make up a default for a required member.
//
// The reader holds a reference: the map must outlive it. A value that is not an object reads as
// an object without members.
class JsonMapReader {
 public:
  explicit JsonMapReader(const nlohmann::json& map) : map_(map) {}

  QString requireString(std::string_view key) const;
  std::optional<QString> optionalString(std::string_view key) const;
  bool requireBool(std::string_view key) const;
  std::optional<bool> optionalBool(std::string_view key) const;
  // Integers are 64-bit; a real with a zero fraction (3.0) counts as the integer.
  qint64 requireInt(std::string_view key) const;
  std::optional<qint64> optionalInt(std::string_view key) const;
  // A member object, as a reference into the map (nullptr when absent).
  const nlohmann::json& requireObject(std::string_view key) const;
  const nlohmann::json* optionalObject(std::string_view key) const;
  // parseRfc3339 of a string member; an unacceptable text throws DateFormatException.
  Instant requireDate(std::string_view key) const;
  // Also absent for an empty text.
  std::optional<Instant> optionalDate(std::string_view key) const;

  // A list whose elements are all objects, each read by fromJson(const nlohmann::json&).
  // An element that is not an object throws "字段类型错误 <key>".
  template <typename FromJson>
  auto optionalList(std::string_view key, FromJson&& fromJson) const
      -> std::optional<std::vector<std::invoke_result_t<FromJson&, const nlohmann::json&>>> {
    const nlohmann::json* list = optionalOf(key, nlohmann::json::value_t::array);
    if (!list)
      return std::nullopt;
    std::vector<std::invoke_result_t<FromJson&, const nlohmann::json&>> out;
    out.reserve(list->size());
    for (const auto& element : *list) {
      if (!element.is_object())
        throw wrongType(key);
      out.push_back(fromJson(element));
    }
    return out;
  }

  // A list of strings; empty when absent. Any element that is not a string throws.
  QStringList stringList(std::string_view key) const;
  // An object whose member values are taken in text form: strings as they are, anything else as
  // its compact JSON text (5 becomes "5", true "true").
  std::optional<QMap<QString, QString>> optionalStringMap(std::string_view key) const;

 private:
  // The member, or nullptr when it is missing or null.
  const nlohmann::json* find(std::string_view key) const;
  const nlohmann::json& requireOf(std::string_view key, nlohmann::json::value_t type) const;
  const nlohmann::json* optionalOf(std::string_view key, nlohmann::json::value_t type) const;
  static JsonFieldException missing(std::string_view key);
  static JsonFieldException wrongType(std::string_view key);

  const nlohmann::json& map_;
};

}  // namespace orvane
