/*
 * Builds the answer to a proxied transfer from JSON: id, state and size are required, while the
 * digest and its verification time may be absent.
 */
#include "core/src/api/upload_progress.h"

#include "core/src/api/json_map_reader.h"

namespace orvane {

UploadProgress UploadProgress::fromJson(const nlohmann::json& object) {
  const JsonMapReader r(object);
  UploadProgress progress;
  progress.fileId = r.requireString("file_id");
  progress.state = r.requireString("state");
  progress.sizeBytes = r.requireInt("size_bytes");
  progress.sha256 = r.optionalString("sha256");
  progress.checksumVerifiedAt = r.optionalString("checksum_verified_at");
  return progress;
}

}  // namespace orvane
