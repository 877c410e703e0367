/*
 * Reads one capability from a JSON object and writes it back, passing its constraints through
 * uninterpreted.
 */
#include "core/src/api/capability_info.h"

#include "core/src/api/json_body.h"
#include "core/src/api/json_map_reader.h"
#include "core/src/util/json_qt.h"

namespace orvane {

CapabilityInfo CapabilityInfo::fromJson(const nlohmann::json& object) {
  const JsonMapReader r(object);
  CapabilityInfo info;
  info.id = r.requireString("id");
  info.status = r.requireString("status");
  info.provider = r.optionalString("provider");
  // The object is copied, so the result does not depend on the parsed document; a null pointer
  // leaves the member unset.
  if (const nlohmann::json* constraints = r.optionalObject("constraints"))
    info.constraints = *constraints;
  return info;
}

nlohmann::ordered_json CapabilityInfo::toJson() const {
  return jsonBody({
      {"id", id},
      {"status", status},
      {"provider", provider},
      {"constraints", constraints ? nlohmann::ordered_json(*constraints) : nullptr},
  });
}

}  // namespace orvane
