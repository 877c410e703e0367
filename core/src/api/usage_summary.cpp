/*
 * Converts a usage record to and from JSON under the same six member names, so what toJson writes
 * can be read back by fromJson.
 */
#include "core/src/api/usage_summary.h"

#include "core/src/api/json_body.h"
#include "core/src/api/json_map_reader.h"
#include "core/src/util/json_qt.h"

namespace orvane {

UsageSummary UsageSummary::fromJson(const nlohmann::json& object) {
  const JsonMapReader r(object);
  UsageSummary usage;
  usage.provider = r.requireString("provider");
  usage.model = r.requireString("model");
  usage.operation = r.requireString("operation");
  usage.billedUnitType = r.requireString("billed_unit_type");
  usage.billedUnits = r.requireInt("billed_units");
  // The one member that may be missing: it stays empty rather than becoming 0, which keeps unknown
  // apart from zero.
  usage.durationMs = r.optionalInt("duration_ms");
  return usage;
}

nlohmann::ordered_json UsageSummary::toJson() const {
  return jsonBody({
      {"provider", provider},
      {"model", model},
      {"operation", operation},
      {"billed_unit_type", billedUnitType},
      {"billed_units", billedUnits},
      {"duration_ms", durationMs},
  });
}

}  // namespace orvane
