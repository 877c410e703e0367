/*
 * Builds the JSON object that CreateContentItemRequest nests under "audio"; each field is optional
 * and independent of the others.
 */
#include "core/src/api/content_audio_metadata.h"

#include "core/src/api/json_body.h"
#include "core/src/util/json_qt.h"

namespace orvane {

nlohmann::ordered_json ContentAudioMetadata::toJson() const {
  return jsonBody({
      {"duration_ms", durationMs},
      {"codec", codec},
      {"sample_rate", sampleRate},
      {"channels", channels},
      {"source_sample_rate", sourceSampleRate},
  });
}

}  // namespace orvane
