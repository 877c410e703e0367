#pragma once

#include <QList>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/src/agent/answer_source.h"

namespace orvane {

// The final answer of an agent request.
struct AgentResult {
  // "web", "direct", "action" (a capture command) or "no_action".
  QString mode;
  QString text;
  QList<AnswerSource> sources;  // distinct urls, at most 50
  // For "action": the capture decision object as the service sent it; the quick-capture
  // resolver's reader interprets it.
  std::optional<nlohmann::json> action;

  // Reads the "result" object of a "completed" event. Fails with AgentFormatException "Invalid
  // answer mode" or "Incomplete answer", or JsonFieldException for a mistyped member.
  static AgentResult fromJson(const nlohmann::json& object);

  bool operator==(const AgentResult&) const = default;
};

}  // namespace orvane
