/*
 * Settles a record's id; one stored without a text id gets a different UUID on each read.
 */
#include "core/src/diagnostics/diagnostics_json.h"

#include "core/src/history/history_field_readers.h"
#include "core/src/history/history_uuid.h"

namespace orvane::diagnostics_json {

QString readId(const nlohmann::json& map) {
  const auto id = optionalString(map, "id");
  return id ? normalizeUuid(*id) : newUuid();
}

}  // namespace orvane::diagnostics_json
