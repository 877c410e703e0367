#pragma once

#include <QString>
#include <variant>

#include "core/src/agent/agent_result.h"
#include "core/src/agent/answer_source.h"

namespace orvane {

// The service chose a route: "routing", "direct" or "web".
struct AgentStarted {
  QString mode;
  bool operator==(const AgentStarted&) const = default;
};
// The next piece of answer text.
struct AgentTextDelta {
  QString delta;
  bool operator==(const AgentTextDelta&) const = default;
};
// One cited source.
struct AgentSourceFound {
  AnswerSource source;
  bool operator==(const AgentSourceFound&) const = default;
};
// The final answer; always the last event.
struct AgentCompleted {
  AgentResult result;
  bool operator==(const AgentCompleted&) const = default;
};

// One decoded event of an agent answer stream.
using AgentEvent = std::variant<AgentStarted, AgentTextDelta, AgentSourceFound, AgentCompleted>;

}  // namespace orvane
