/*
 * Turns members of a decoded JSON object into typed values, in a tolerant and a strict form. Each
 * lookup ends in a pointer into the caller's JSON, null when the member is absent, and the type
 * checks build on that. The strict readers for strings and dates run the tolerant string lookup
 * first and pass its result to the text checks, which hold the error messages, so a caller that
 * already has the value fails with the same words.
 */
#include "core/src/history/history_field_readers.h"

#include "core/src/history/history_time.h"
#include "core/src/util/json_qt.h"

namespace orvane {

namespace {

// The member, or nullptr when it is missing.
const nlohmann::json* member(const nlohmann::json& map, std::string_view key) {
  // On a value that is not an object, find gives end() rather than throwing, so arrays and null
  // read as having no members.
  const auto it = map.find(key);
  return it == map.end() ? nullptr : &*it;
}

// The type must match exactly. Numbers don't go through here because the library keeps signed,
// unsigned and real numbers as three separate types.
const nlohmann::json* memberOf(const nlohmann::json& map, std::string_view key,
                               nlohmann::json::value_t type) {
  const nlohmann::json* value = member(map, key);
  return value && value->type() == type ? value : nullptr;
}

// The length is passed along because a string_view need not end in a null character.
QString quotedKey(std::string_view key) {
  return u'"' + QString::fromUtf8(key.data(), qsizetype(key.size())) + u'"';
}

}  // namespace

std::optional<QString> optionalString(const nlohmann::json& map, std::string_view key) {
  const nlohmann::json* value = member(map, key);
  return value ? jsonText(*value) : std::nullopt;
}

std::optional<qint64> optionalInt(const nlohmann::json& map, std::string_view key) {
  const nlohmann::json* value = member(map, key);
  return value ? jsonInteger(*value) : std::nullopt;
}

std::optional<double> optionalDouble(const nlohmann::json& map, std::string_view key) {
  const nlohmann::json* value = member(map, key);
  if (!value || !value->is_number())
    return std::nullopt;
  // Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
  return value->get<double>();
}

std::optional<bool> optionalBool(const nlohmann::json& map, std::string_view key) {
  const nlohmann::json* value = memberOf(map, key, nlohmann::json::value_t::boolean);
  return value ? std::optional(value->get<bool>()) : std::nullopt;
}

std::optional<Instant> optionalDate(const nlohmann::json& map, std::string_view key) {
  const nlohmann::json* value = memberOf(map, key, nlohmann::json::value_t::string);
  // get_ref throws on a type mismatch, so the string check above has to come first.
  return value ? parseIso8601(QString::fromStdString(value->get_ref<const std::string&>()))
               : std::nullopt;
}

const nlohmann::json* optionalList(const nlohmann::json& map, std::string_view key) {
  return memberOf(map, key, nlohmann::json::value_t::array);
}

const nlohmann::json* optionalObject(const nlohmann::json& map, std::string_view key) {
  return memberOf(map, key, nlohmann::json::value_t::object);
}

QString requireString(const nlohmann::json& map, std::string_view key) {
  return requireText(optionalString(map, key), key);
}

const nlohmann::json& requireList(const nlohmann::json& map, std::string_view key) {
  if (const nlohmann::json* list = optionalList(map, key))
    return *list;
  // Declared [[noreturn]], so no return is needed after it.
  failMissingList(key);
}

Instant requireDate(const nlohmann::json& map, std::string_view key) {
  // Starts from the text, not from optionalDate, which gives none both for a missing member and
  // for an unreadable date. The two need different messages.
  return requireDateText(optionalString(map, key), key);
}

QString requireText(std::optional<QString> text, std::string_view key) {
  if (text)
    return *std::move(text);
  throw HistoryDecodeException(QStringLiteral("missing or non-string key ") + quotedKey(key));
}

Instant requireDateText(const std::optional<QString>& text, std::string_view key) {
  const QString found = requireText(text, key);
  if (const auto time = parseIso8601(found))
    return *time;
  throw HistoryDecodeException(QStringLiteral("key ") + quotedKey(key) +
                               QStringLiteral(" is not an ISO-8601 second-precision date: ") +
                               found);
}

void failMissingList(std::string_view key) {
  throw HistoryDecodeException(QStringLiteral("missing or non-array key ") + quotedKey(key));
}

}  // namespace orvane
