/*
 * Reads the answer to an added content text into a struct.
 */
#include "core/src/api/content_text_accepted.h"

#include "core/src/api/json_map_reader.h"

namespace orvane {

ContentTextAccepted ContentTextAccepted::fromJson(const nlohmann::json& object) {
  const JsonMapReader r(object);
  ContentTextAccepted accepted;
  accepted.kind = r.requireString("kind");
  accepted.revision = r.requireInt("revision");
  accepted.charCount = r.requireInt("char_count");
  accepted.dekVersion = r.requireInt("dek_version");
  // The edit details may be missing; they then stay empty, which keeps an unknown latency apart
  // from one of 0.
  accepted.editLatencyMs = r.optionalInt("edit_latency_ms");
  accepted.editSource = r.optionalString("edit_source");
  return accepted;
}

}  // namespace orvane
