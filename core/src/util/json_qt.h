#pragma once

// JSON values at the Qt boundary. The application's JSON value type is nlohmann::json (answers
// and local documents; it keeps integers and reals apart) and nlohmann::ordered_json for request
// bodies, whose members keep the order they were written in. Its strings are UTF-8; the
// application's are QString. This header lets both meet:
//   nlohmann::json j = someQString;          // UTF-8
//   QString s = j.get<QString>();            // j must hold a string
//   nlohmann::json j = std::optional<T>{};   // null when empty, the value otherwise

#include <QString>
#include <QtGlobal>
#include <nlohmann/json.hpp>
#include <optional>

namespace nlohmann {

template <>
struct adl_serializer<QString> {
  template <typename BasicJson>
  static void to_json(BasicJson& j, const QString& text) {
    j = text.toStdString();
  }
  template <typename BasicJson>
  static void from_json(const BasicJson& j, QString& text) {
    text = QString::fromStdString(j.template get_ref<const typename BasicJson::string_t&>());
  }
};

template <typename T>
struct adl_serializer<std::optional<T>> {
  template <typename BasicJson>
  static void to_json(BasicJson& j, const std::optional<T>& value) {
    if (value)
      j = *value;
    else
      j = nullptr;
  }
  template <typename BasicJson>
  static void from_json(const BasicJson& j, std::optional<T>& value) {
    if (j.is_null())
      value.reset();
    else
      value = j.template get<T>();
  }
};

}  // namespace nlohmann

namespace orvane {

// The text of a JSON string, or none for any other value.
std::optional<QString> jsonText(const nlohmann::json& value);

// A JSON integer, or a finite real with no fractional part (3.0 counts as 3), that fits in 64
// bits; none for anything else.
std::optional<qint64> jsonInteger(const nlohmann::json& value);

}  // namespace orvane
