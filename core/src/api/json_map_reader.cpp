/*
 * The typed getters all start from find, which folds missing and null into one case, and then
 * check the type or convert the value. Failures of the required path go through missing and those
 * of the optional path through wrongType, so the exception text tells which contract was broken.
 * Dates build on the string getters and add parsing, which has its own exception.
 */
#include "core/src/api/json_map_reader.h"

#include "core/src/api/rfc3339.h"
#include "core/src/util/json_qt.h"

namespace orvane {

using value_t = nlohmann::json::value_t;

namespace {

QString keyText(std::string_view key) {
  return QString::fromUtf8(key.data(), qsizetype(key.size()));
}

}  // namespace

const nlohmann::json* JsonMapReader::find(std::string_view key) const {
  // For a value that is not an object, nlohmann's find returns end(), so no separate check is
  // needed here.
  const auto it = map_.find(key);
  if (it == map_.end() || it->is_null())
    return nullptr;
  return &*it;
}

JsonFieldException JsonMapReader::missing(std::string_view key) {
  return JsonFieldException(QStringLiteral("缺少字段 ") + keyText(key));
}

JsonFieldException JsonMapReader::wrongType(std::string_view key) {
  return JsonFieldException(QStringLiteral("字段类型错误 ") + keyText(key));
}

const nlohmann::json& JsonMapReader::requireOf(std::string_view key, value_t type) const {
  const nlohmann::json* value = find(key);
  // The stored type must match exactly, with no conversion: for a required string, the number 5 is
  // reported just like a missing member.
  if (!value || value->type() != type)
    throw missing(key);
  return *value;
}

const nlohmann::json* JsonMapReader::optionalOf(std::string_view key, value_t type) const {
  const nlohmann::json* value = find(key);
  // Absence passes through as nullptr, so only a value that is present and not null can throw
  // here.
  if (value && value->type() != type)
    throw wrongType(key);
  return value;
}

QString JsonMapReader::requireString(std::string_view key) const {
  return requireOf(key, value_t::string).get<QString>();
}

std::optional<QString> JsonMapReader::optionalString(std::string_view key) const {
  const nlohmann::json* value = optionalOf(key, value_t::string);
  return value ? std::optional(value->get<QString>()) : std::nullopt;
}

bool JsonMapReader::requireBool(std::string_view key) const {
  return requireOf(key, value_t::boolean).get<bool>();
}

std::optional<bool> JsonMapReader::optionalBool(std::string_view key) const {
  const nlohmann::json* value = optionalOf(key, value_t::boolean);
  return value ? std::optional(value->get<bool>()) : std::nullopt;
}

qint64 JsonMapReader::requireInt(std::string_view key) const {
  // requireOf does not fit here, because nlohmann stores signed, unsigned and real numbers under
  // three different types; jsonInteger decides which of them count as an integer.
  const nlohmann::json* value = find(key);
  const auto integer = value ? jsonInteger(*value) : std::nullopt;
  if (!integer)
    throw missing(key);
  return *integer;
}

std::optional<qint64> JsonMapReader::optionalInt(std::string_view key) const {
  const nlohmann::json* value = find(key);
  if (!value)
    return std::nullopt;
  const auto integer = jsonInteger(*value);
  if (!integer)
    throw wrongType(key);
  return integer;
}

const nlohmann::json& JsonMapReader::requireObject(std::string_view key) const {
  return requireOf(key, value_t::object);
}

const nlohmann::json* JsonMapReader::optionalObject(std::string_view key) const {
  return optionalOf(key, value_t::object);
}

Instant JsonMapReader::requireDate(std::string_view key) const {
  return parseRfc3339(requireString(key));
}

std::optional<Instant> JsonMapReader::optionalDate(std::string_view key) const {
  const auto text = optionalString(key);
  // An empty text is treated as no date before parsing, whereas requireDate hands even an empty
  // text to parseRfc3339.
  if (!text || text->isEmpty())
    return std::nullopt;
  return parseRfc3339(*text);
}

QStringList JsonMapReader::stringList(std::string_view key) const {
  QStringList out;
  const nlohmann::json* list = optionalOf(key, value_t::array);
  if (!list)
    return out;
  out.reserve(qsizetype(list->size()));
  for (const auto& element : *list) {
    // One bad element fails the whole list rather than being skipped; a null element counts as bad
    // too, so ["a", null] throws.
    if (!element.is_string())
      throw wrongType(key);
    out.append(element.get<QString>());
  }
  return out;
}

std::optional<QMap<QString, QString>> JsonMapReader::optionalStringMap(std::string_view key) const {
  const nlohmann::json* object = optionalOf(key, value_t::object);
  if (!object)
    return std::nullopt;
  QMap<QString, QString> out;
  for (const auto& [name, value] : object->items()) {
    // Strings are taken directly because dump would keep their quotes and escapes. A null member
    // is not dropped here but becomes the text "null".
    out.insert(QString::fromStdString(name),
               value.is_string() ? value.get<QString>() : QString::fromStdString(value.dump()));
  }
  return out;
}

}  // namespace orvane
