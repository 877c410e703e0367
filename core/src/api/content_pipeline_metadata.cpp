/*
 * Builds the JSON object that CreateContentItemRequest nests under "pipeline".
 */
#include "core/src/api/content_pipeline_metadata.h"

#include "core/src/api/json_body.h"
#include "core/src/util/json_qt.h"

namespace orvane {

nlohmann::ordered_json ContentPipelineMetadata::toJson() const {
  // An unset polishFallback is left out while false is written, so the service can tell "not
  // known" from "no fallback".
  return jsonBody({
      {"polish_fallback", polishFallback},
      {"app_version", appVersion},
      {"input_device_name", inputDeviceName},
      {"asr_backend", asrBackend},
      {"asr_model_version", asrModelVersion},
      {"polish_model_version", polishModelVersion},
      {"scene_id", sceneId},
      {"language", language},
  });
}

}  // namespace orvane
