/*
 * Writes the client's JSON messages of the PCM stream and reads the service's. parseServerMessage
 * checks the frame and its "type" and passes bad members on as absent; isValidServerError is a
 * separate, stricter check that parsing does not run. No state is kept between calls.
 */
#include "core/src/voice/voice_pcm_protocol.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace orvane::voice_pcm {
namespace {

// The ordered type keeps members in the order they were inserted, and dump() without an indent
// writes them on one line.
QByteArray compact(const nlohmann::ordered_json& object) {
  return QByteArray::fromStdString(object.dump());
}

std::optional<qint64> integerMember(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end())
    return std::nullopt;
  // Must come before the signed test, which nlohmann also answers with true for unsigned numbers:
  // 9223372036854775808 would then wrap to a negative value instead of being absent. A number such
  // as 1.0 is a float and passes neither test.
  if (it->is_number_unsigned()) {
    const auto value = it->get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
      return std::nullopt;
    return static_cast<qint64>(value);
  }
  if (it->is_number_integer())
    return it->get<std::int64_t>();
  return std::nullopt;
}

std::optional<QString> stringMember(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string())
    return std::nullopt;
  return QString::fromStdString(it->get_ref<const std::string&>());
}

bool isCodeCharacter(char c, bool first) {
  return (c >= 'a' && c <= 'z') || (!first && ((c >= '0' && c <= '9') || c == '_'));
}

}  // namespace

QByteArray startMessage(const QString& clientRequestId, const QStringList& hotWords) {
  nlohmann::ordered_json words = nlohmann::ordered_json::array();
  for (const QString& word : hotWords)
    words.push_back(word.toStdString());
  nlohmann::ordered_json object;
  object["type"] = "start";
  object["version"] = 1;
  object["client_request_id"] = clientRequestId.toStdString();
  object["format"] = "pcm_s16le";
  object["sample_rate"] = kSampleRate;
  object["channels"] = 1;
  object["language"] = kLanguage;
  object["hotwords"] = std::move(words);
  return compact(object);
}

QByteArray finishMessage(qint64 audioBytes) {
  nlohmann::ordered_json object;
  object["type"] = "finish";
  object["audio_bytes"] = audioBytes;
  return compact(object);
}

QByteArray cancelMessage() {
  // The inner pair starts with a text, so nlohmann builds the object {"type":"cancel"} and not an
  // array.
  return compact(nlohmann::ordered_json{{"type", "cancel"}});
}

ParsedServerMessage parseServerMessage(const QString& text) {
  // Counted in UTF-16 units and tested first, so an oversized text is neither converted nor
  // parsed.
  if (text.size() > kMaxServerTextLength)
    return {std::nullopt, QStringLiteral("invalid_server_frame")};
  const nlohmann::json object = nlohmann::json::parse(text.toStdString(), nullptr, false);
  if (!object.is_object())  // also a parse failure (discarded value)
    return {std::nullopt, QStringLiteral("invalid_server_frame")};
  const std::optional<QString> type = stringMember(object, "type");
  if (!type)
    return {std::nullopt, QStringLiteral("invalid_server_message")};

  if (*type == QLatin1String("ready"))
    return {Ready{integerMember(object, "version")}, {}};
  if (*type == QLatin1String("audio_ack"))
    return {AudioAck{integerMember(object, "audio_bytes")}, {}};
  if (*type == QLatin1String("partial"))
    return {Partial{stringMember(object, "text")}, {}};
  if (*type == QLatin1String("final"))
    return {Final{stringMember(object, "client_request_id"), stringMember(object, "text")}, {}};
  if (*type == QLatin1String("error"))
    return {Error{integerMember(object, "status"), stringMember(object, "code")}, {}};
  // An unfamiliar type is still a message with an empty failureReason, so the caller can tell it
  // from a broken frame.
  return {Unknown{*type}, {}};
}

// Status 503 with code "busy_2" passes; "2busy", "_busy" and "Busy" fail, as does a missing status
// or code.
bool isValidServerError(const Error& error) {
  if (!error.status || *error.status < 400 || *error.status > 599 || !error.code)
    return false;
  const QString& code = *error.code;
  if (code.isEmpty() || code.size() > 80)
    return false;
  for (qsizetype i = 0; i < code.size(); ++i) {
    const char16_t unit = code[i].unicode();
    // The range test has to precede the cast, which keeps only the low byte: U+0161 would
    // otherwise pass as 'a' (0x61).
    if (unit > 0x7F || !isCodeCharacter(static_cast<char>(unit), i == 0))
      return false;
  }
  return true;
}

}  // namespace orvane::voice_pcm
