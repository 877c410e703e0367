/*
 * Maps one consent record between the service's JSON and a struct, using the same five keys in
 * both directions.
 */
#include "core/src/api/consent_status.h"

#include "core/src/api/json_body.h"
#include "core/src/api/json_map_reader.h"
#include "core/src/util/json_qt.h"

namespace orvane {

ConsentStatus ConsentStatus::fromJson(const nlohmann::json& object) {
  const JsonMapReader r(object);
  ConsentStatus status;
  // These two have no fallback: an answer without "granted" fails instead of passing for a refused
  // consent.
  status.scope = r.requireString("scope");
  status.granted = r.requireBool("granted");
  status.policyVersion = r.optionalString("policy_version");
  status.source = r.optionalString("source");
  status.occurredAt = r.optionalString("occurred_at");
  return status;
}

nlohmann::ordered_json ConsentStatus::toJson() const {
  return jsonBody({
      {"scope", scope},
      {"granted", granted},
      {"policy_version", policyVersion},
      {"source", source},
      {"occurred_at", occurredAt},
  });
}

}  // namespace orvane
