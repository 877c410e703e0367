/*
 * Reads the final answer of a request and accepts it only as a whole. The mode is checked first
 * because later rules depend on it; then text and distinct sources are gathered and measured
 * against the limits.
 */
#include "core/src/agent/agent_result.h"

#include "core/src/agent/agent_answer.h"
#include "core/src/agent/agent_format_exception.h"
#include "core/src/api/json_map_reader.h"

namespace orvane {

namespace {

// Routing is missing here on purpose: a started event may name it, but a final answer may not.
bool isResultMode(const QString& mode) {
  return mode == agent_modes::web || mode == agent_modes::direct || mode == agent_modes::action ||
         mode == agent_modes::noAction;
}

}  // namespace

AgentResult AgentResult::fromJson(const nlohmann::json& object) {
  const JsonMapReader reader(object);
  const nlohmann::json* modeValue =
      object.is_object() && object.contains("mode") ? &object["mode"] : nullptr;
  if (!modeValue || !modeValue->is_string() ||
      !isResultMode(QString::fromStdString(modeValue->get<std::string>())))
    throw AgentFormatException(QStringLiteral("Invalid answer mode"));

  AgentResult result;
  result.mode = QString::fromStdString(modeValue->get<std::string>());
  result.text = reader.optionalString("text").value_or(QString());
  const auto sources = reader.optionalList("sources", AnswerSource::fromJson);
  for (const AnswerSource& source : sources.value_or(std::vector<AnswerSource>{})) {
    // The first source with a given url wins and keeps its title; urls A, B, A give A, B.
    const bool seen = std::any_of(result.sources.cbegin(), result.sources.cend(),
                                  [&](const AnswerSource& s) { return s.url == source.url; });
    if (!seen)
      result.sources.append(source);
  }
  const bool answers = result.mode == agent_modes::web || result.mode == agent_modes::direct;
  // Limits apply after duplicates are dropped, so 60 sources with 40 distinct urls pass the limit
  // of 50. Action and no_action may have empty text, and only web must cite a source.
  if (result.text.size() > agent_limits::kMaxTextLength ||
      result.sources.size() > agent_limits::kMaxSources ||
      (answers && result.text.trimmed().isEmpty()) ||
      (result.mode == agent_modes::web && result.sources.isEmpty()))
    throw AgentFormatException(QStringLiteral("Incomplete answer"));
  // For other modes `action` stays absent, even if the service sent one.
  if (result.mode == agent_modes::action)
    result.action = reader.requireObject("action");
  return result;
}

}  // namespace orvane
