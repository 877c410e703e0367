/*
 * Builds the body that announces an upload. The values go out as they stand, so the caller must
 * supply the hash already in lower case.
 */
#include "core/src/api/create_upload_request.h"

#include "core/src/api/json_body.h"
#include "core/src/util/json_qt.h"

namespace orvane {

nlohmann::ordered_json CreateUploadRequest::toJson() const {
  return jsonBody({
      {"client_object_id", clientObjectId},
      {"purpose", purpose},
      {"size_bytes", sizeBytes},
      {"content_type", contentType},
      {"sha256", sha256},
      {"dek_version", dekVersion},
  });
}

}  // namespace orvane
