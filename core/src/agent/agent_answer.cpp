/*
 * Builds an answer's short text form from id and status alone.
 */
#include "core/src/agent/agent_answer.h"

namespace orvane {

QString AgentAnswer::toString() const {
  return QStringLiteral("AgentAnswer(") + id + QStringLiteral(", ") + toText(status) + u')';
}

}  // namespace orvane
