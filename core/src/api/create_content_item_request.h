#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/src/api/content_audio_metadata.h"
#include "core/src/api/content_pipeline_metadata.h"
#include "core/src/util/instant.h"

namespace orvane {

// Creates a content item for one history record.
struct CreateContentItemRequest {
  QString clientItemId;  // the record's id, lower-cased on the wire
  QString mode;          // "voice_input" or "meeting"
  Instant collectedAt;
  std::optional<QString> audioFileId;
  std::optional<ContentAudioMetadata> audio;
  ContentPipelineMetadata pipeline;

  // Absent values left out; "collected_at" in RFC 3339.
  nlohmann::ordered_json toJson() const;

  bool operator==(const CreateContentItemRequest&) const = default;
};

}  // namespace orvane
