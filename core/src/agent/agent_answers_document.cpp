/*
 * Converts a list of agent answers to compact JSON and back. Encoding writes each answer with one
 * helper under a version 2 header. Decoding checks the header, then picks one of two readers for
 * each entry by whether it holds a request, so both layouts may stand in one document. Either
 * reader turns an answer left in progress into a failed one. The first bad entry ends the whole
 * decode with an exception, so a caller gets the full list or nothing.
 */
#include "core/src/agent/agent_answers_document.h"

#include <QSet>

#include "core/src/agent/agent_format_exception.h"
#include "core/src/agent/agent_time.h"
#include "core/src/api/json_map_reader.h"
#include "core/src/util/json_qt.h"
#include "core/src/util/wire_enum.h"

namespace orvane::agent_answers_document {

namespace {

// Both readers use this key, and it is the same one HttpAgentClient raises when a stream ends
// without a completed event.
const QString kInterrupted = QStringLiteral("agentInterrupted");

// Ordered JSON keeps keys in the order they are assigned, so moving a line here changes the stored
// text.
nlohmann::ordered_json answerJson(const AgentAnswer& answer) {
  nlohmann::ordered_json sources = nlohmann::ordered_json::array();
  for (const AnswerSource& source : answer.sources)
    sources.push_back(source.toJson());
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  // Ids are lower-cased here and in both readers, because the duplicate check in decode compares
  // exact text.
  out["id"] = answer.id.toLower();
  out["request"] = answer.request.toJson();
  out["text"] = answer.text;
  out["mode"] = answer.mode;
  out["status"] = toWireName(answer.status);
  out["sources"] = std::move(sources);
  out["errorKey"] = answer.errorKey;
  out["recoverable"] = answer.recoverable;
  out["createdAt"] = formatAgentTime(answer.createdAt);
  out["updatedAt"] = formatAgentTime(answer.updatedAt);
  return out;
}

// An unknown name ends the decode instead of falling back to a default status.
AnswerStatus statusNamed(const QString& name) {
  if (const auto status = fromWireName<AnswerStatus>(name))
    return *status;
  throw AgentFormatException(QStringLiteral("Invalid answer status"));
}

// A member that may be null; any other type than `type` fails.
const nlohmann::json* nullable(const nlohmann::json& object, const char* key,
                               nlohmann::json::value_t type) {
  // A missing key and an explicit null both give nullptr, so callers handle one "no value" case.
  const auto it = object.find(key);
  if (it == object.end() || it->is_null())
    return nullptr;
  // This compares exact type tags. The parser stores 5 as number_unsigned, so asking for
  // number_integer here would refuse it; the present callers ask only for arrays, strings and
  // booleans.
  if (it->type() != type)
    throw JsonFieldException(QStringLiteral("字段类型错误 ") + QString::fromLatin1(key));
  // The pointer leads into `object` and is valid only while that value lives unchanged.
  return &*it;
}

// A missing list gives an empty one. Stored sources pass the same checks as received ones, and the
// domain is worked out again from the url.
QList<AnswerSource> sourcesOf(const nlohmann::json& object) {
  QList<AnswerSource> sources;
  if (const nlohmann::json* list = nullable(object, "sources", nlohmann::json::value_t::array)) {
    for (const auto& element : *list)
      sources.append(AnswerSource::fromJson(element));
  }
  return sources;
}

// The fallback stands in for a missing or null member only; a stored empty string is kept, and
// another type throws.
QString textOr(const nlohmann::json& object, const char* key, const QString& fallback) {
  const nlohmann::json* value = nullable(object, key, nlohmann::json::value_t::string);
  return value ? value->get<QString>() : fallback;
}

AgentAnswer currentLayout(const nlohmann::json& object, Instant now) {
  const JsonMapReader reader(object);
  AgentAnswer answer;
  answer.id = reader.requireString("id").toLower();
  answer.request = AgentRequest::fromJson(reader.requireObject("request"));
  answer.text = textOr(object, "text", QString());
  // A missing mode becomes routing here but direct in firstLayout.
  answer.mode = textOr(object, "mode", agent_modes::routing);
  answer.status = statusNamed(reader.requireString("status"));
  answer.sources = sourcesOf(object);
  if (const nlohmann::json* key = nullable(object, "errorKey", nlohmann::json::value_t::string))
    answer.errorKey = key->get<QString>();
  if (const nlohmann::json* flag =
          nullable(object, "recoverable", nlohmann::json::value_t::boolean))
    answer.recoverable = flag->get<bool>();
  answer.createdAt = parseAgentTime(reader.requireString("createdAt"));
  answer.updatedAt = parseAgentTime(reader.requireString("updatedAt"));
  // Text and sources received so far are kept. Being recoverable, the answer can still be asked
  // for again through its stored request.
  if (answer.isRunning()) {
    answer.status = AnswerStatus::failed;
    answer.errorKey = kInterrupted;
    answer.recoverable = true;
    answer.updatedAt = now;
  }
  return answer;
}

// An entry written before answers kept their request: never recoverable.
AgentAnswer firstLayout(const nlohmann::json& object) {
  const JsonMapReader reader(object);
  AgentAnswer answer;
  answer.id = reader.requireString("id").toLower();
  const QString question = reader.requireString("question");
  const AnswerStatus stored = statusNamed(reader.requireString("status"));
  answer.createdAt = parseAgentTime(reader.requireString("createdAt"));
  answer.updatedAt = parseAgentTime(reader.requireString("updatedAt"));
  answer.text = textOr(object, "text", QString());
  answer.mode = textOr(object, "mode", agent_modes::direct);
  answer.sources = sourcesOf(object);
  // The missing request is built from the entry itself: the question becomes the transcript and
  // the creation time the reference time, so id and createdAt must be set before this. Once
  // encoded again, the entry has a request and is read by currentLayout.
  answer.request = AgentRequest{
      answer.id, question, answer.createdAt, QStringLiteral("UTC"), 0, QStringLiteral("zh-Hans")};
  answer.status = stored;
  if (stored == AnswerStatus::pending || stored == AnswerStatus::streaming) {
    answer.status = AnswerStatus::failed;
    answer.errorKey = kInterrupted;
  } else if (stored == AnswerStatus::failed) {
    // This layout's reader takes no error key from the entry, so a stored failure gets the general
    // one.
    answer.errorKey = QStringLiteral("agentFailed");
  }
  answer.recoverable = false;
  return answer;
}

}  // namespace

QByteArray encode(const QList<AgentAnswer>& answers) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const AgentAnswer& answer : answers)
    list.push_back(answerJson(answer));
  nlohmann::ordered_json document = nlohmann::ordered_json::object();
  document["version"] = 2;
  document["answers"] = std::move(list);
  return QByteArray::fromStdString(document.dump());
}

QList<AgentAnswer> decode(const QByteArray& utf8, Instant now) {
  const nlohmann::json document = nlohmann::json::parse(utf8.toStdString());
  const auto version = document.is_object() ? document.find("version") : document.end();
  // The order of the tests matters: the type is checked before the number is read. 1 and 2 pass,
  // while 3, 2.0 and "2" are refused.
  if (!document.is_object() || version == document.end() || !version->is_number_integer() ||
      (version->get<qint64>() != 1 && version->get<qint64>() != 2))
    throw AgentFormatException(QStringLiteral("Unsupported answers version"));
  const auto list = document.find("answers");
  if (list == document.end() || !list->is_array())
    throw JsonFieldException(QStringLiteral("缺少字段 answers"));

  QList<AgentAnswer> answers;
  QSet<QString> seen;
  for (const auto& element : *list) {
    if (!element.is_object())
      throw JsonFieldException(QStringLiteral("字段类型错误 answers"));
    const auto request = element.find("request");
    // The layout is chosen per entry, not by the version number. A null request counts as missing;
    // any other value leads to currentLayout.
    const bool first = request == element.end() || request->is_null();
    AgentAnswer answer = first ? firstLayout(element) : currentLayout(element, now);
    // Both readers have lower-cased the id, so "AB1" and "ab1" collide here.
    if (seen.contains(answer.id))
      throw AgentFormatException(QStringLiteral("Duplicate answer ID"));
    // The id must be recorded before the answer is moved into the list.
    seen.insert(answer.id);
    answers.append(std::move(answer));
  }
  return answers;
}

}  // namespace orvane::agent_answers_document
