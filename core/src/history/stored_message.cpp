/*
 * Packs a localized message into one string and reads it back. messageJson and argJson call each
 * other to write nested messages, and messageOf and argOf mirror them for reading. A nullopt at
 * any depth of the reading travels up and rejects the whole text, so a message is never returned
 * with some of its arguments missing.
 */
#include "core/src/history/stored_message.h"

#include <nlohmann/json.hpp>

namespace orvane {

namespace {

using Json = nlohmann::json;

// Nesting deeper than this is not a message of ours.
constexpr int kMaxDepth = 8;

std::string utf8(const QString& text) {
  return text.toStdString();
}

Json messageJson(const LocalizedMessage& message);

Json argJson(const LocalizedArg& arg) {
  if (const auto* text = std::get_if<QString>(&arg))
    return utf8(*text);
  if (const auto* whole = std::get_if<qint64>(&arg))
    return *whole;
  if (const auto* real = std::get_if<double>(&arg))
    return *real;
  return messageJson(std::get<NestedMessage>(arg).message());
}

Json messageJson(const LocalizedMessage& message) {
  Json object = Json::object();
  if (!message.isKeyed()) {
    // A missing literal is written as an empty text, because messageOf accepts a literal only with
    // its "text" member present.
    object["text"] = utf8(message.literalText.value_or(QString()));
    return object;
  }
  object["key"] = utf8(*message.messageKey);
  if (!message.args.isEmpty()) {
    Json args = Json::object();
    for (auto it = message.args.cbegin(); it != message.args.cend(); ++it)
      args[utf8(it.key())] = argJson(it.value());
    object["args"] = std::move(args);
  }
  return object;
}

std::optional<LocalizedMessage> messageOf(const Json& object, int depth);

std::optional<LocalizedArg> argOf(const Json& value, int depth) {
  if (value.is_string())
    return LocalizedArg(QString::fromStdString(value.get<std::string>()));
  // The JSON parser keeps 3 and 3.0 apart, so a whole number comes back as qint64 and a real one
  // as double.
  if (value.is_number_integer())
    return LocalizedArg(static_cast<qint64>(value.get<std::int64_t>()));
  if (value.is_number_float())
    return LocalizedArg(value.get<double>());
  if (value.is_object()) {
    // The depth grows only here. The outermost message has depth 0, so a message nested 8 levels
    // down is still read, and one at level 9 rejects the whole text.
    if (std::optional<LocalizedMessage> nested = messageOf(value, depth + 1))
      return LocalizedArg(NestedMessage(std::move(*nested)));
  }
  return std::nullopt;
}

std::optional<LocalizedMessage> messageOf(const Json& object, int depth) {
  if (depth > kMaxDepth || !object.is_object())
    return std::nullopt;
  const auto key = object.find("key");
  if (key == object.end()) {
    const auto text = object.find("text");
    // "text" must be the only member; an object with anything beside it is not a literal.
    if (text == object.end() || !text->is_string() || object.size() != 1)
      return std::nullopt;
    return LocalizedMessage::literal(QString::fromStdString(text->get<std::string>()));
  }
  if (!key->is_string() || key->get_ref<const std::string&>().empty())
    return std::nullopt;
  LocalizedArgs args;
  if (const auto found = object.find("args"); found != object.end()) {
    if (!found->is_object())
      return std::nullopt;
    for (auto it = found->begin(); it != found->end(); ++it) {
      std::optional<LocalizedArg> arg = argOf(it.value(), depth);
      if (!arg)
        return std::nullopt;
      args.insert(QString::fromStdString(it.key()), std::move(*arg));
    }
  }
  // With "key" and perhaps "args" accounted for, a larger count means an unknown member, and the
  // object is rejected.
  if (object.size() != (object.contains("args") ? 2u : 1u))
    return std::nullopt;
  return LocalizedMessage::keyed(QString::fromStdString(key->get<std::string>()), std::move(args));
}

}  // namespace

QString storedMessageText(const LocalizedMessage& message) {
  if (!message.isKeyed())
    return message.literalText.value_or(QString());
  if (message.args.isEmpty())
    return *message.messageKey;
  // An indent of -1 keeps the JSON on one line. The replace handler puts U+FFFD in place of
  // invalid UTF-8, where the default handler would throw.
  return QString::fromStdString(
      messageJson(message).dump(-1, ' ', false, Json::error_handler_t::replace));
}

std::optional<LocalizedMessage> parseStoredMessage(const QString& text) {
  if (!text.startsWith(u'{'))
    return std::nullopt;
  // The last argument turns exceptions off: malformed text, such as a plain message that happens
  // to begin with a brace, gives a discarded value instead.
  const Json object = Json::parse(utf8(text), nullptr, false);
  if (object.is_discarded())
    return std::nullopt;
  std::optional<LocalizedMessage> message = messageOf(object, 0);
  // A top-level literal or a message without arguments is never written in this form.
  if (!message || !message->isKeyed() || message->args.isEmpty())
    return std::nullopt;
  return message;
}

}  // namespace orvane
