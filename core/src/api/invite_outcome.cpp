/*
 * Reads the outcome from an answer object and writes it back; a missing or null reason reads as
 * absent and is dropped on writing, while "applied" must be a boolean.
 */
#include "core/src/api/invite_outcome.h"

#include "core/src/api/json_body.h"
#include "core/src/api/json_map_reader.h"
#include "core/src/util/json_qt.h"

namespace orvane {

InviteOutcome InviteOutcome::fromJson(const nlohmann::json& object) {
  const JsonMapReader r(object);
  return {r.requireBool("applied"), r.optionalString("reason")};
}

nlohmann::ordered_json InviteOutcome::toJson() const {
  return jsonBody({{"applied", applied}, {"reason", reason}});
}

// With no reason, a code that was not applied prints as "InviteOutcome(false, null)".
QString InviteOutcome::toString() const {
  return QStringLiteral("InviteOutcome(") +
         (applied ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(", ") +
         reason.value_or(QStringLiteral("null")) + u')';
}

}  // namespace orvane
