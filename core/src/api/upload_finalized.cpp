/*
 * Builds the finalized record from JSON in one pass with all four members required, so the digest
 * is a plain string, not an optional.
 */
#include "core/src/api/upload_finalized.h"

#include "core/src/api/json_map_reader.h"

namespace orvane {

UploadFinalized UploadFinalized::fromJson(const nlohmann::json& object) {
  const JsonMapReader r(object);
  UploadFinalized finalized;
  finalized.fileId = r.requireString("file_id");
  finalized.state = r.requireString("state");
  finalized.sizeBytes = r.requireInt("size_bytes");
  finalized.sha256 = r.requireString("sha256");
  return finalized;
}

}  // namespace orvane
