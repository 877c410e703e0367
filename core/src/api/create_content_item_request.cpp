/*
 * Builds the body for a new content item, nesting the JSON of its audio and pipeline parts.
 */
#include "core/src/api/create_content_item_request.h"

#include "core/src/api/json_body.h"
#include "core/src/api/rfc3339.h"
#include "core/src/util/json_qt.h"

namespace orvane {

nlohmann::ordered_json CreateContentItemRequest::toJson() const {
  // Missing audio becomes a JSON null, which jsonBody leaves out like any other absent value.
  return jsonBody({
      {"client_item_id", clientItemId},
      {"mode", mode},
      {"collected_at", formatRfc3339(collectedAt)},
      {"audio_file_id", audioFileId},
      {"audio", audio ? audio->toJson() : nlohmann::ordered_json(nullptr)},
      {"pipeline", pipeline.toJson()},
  });
}

}  // namespace orvane
