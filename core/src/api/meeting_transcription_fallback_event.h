#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/src/util/instant.h"

namespace orvane {

// A meeting whose streamed transcription failed and fell back to a transcription job.
struct MeetingTranscriptionFallbackEvent {
  std::optional<QString> requestId;
  std::optional<int> httpStatus;
  QString fallbackReason;
  QString audioContentType;
  QString detail;
  bool notifiedUser = false;
  Instant timestamp;

  // "timestamp" (RFC 3339, whole seconds), "requestId", "httpStatus", "fallbackReason",
  // "audioContentType", "detail", "notifiedUser"; absent values left out.
  nlohmann::ordered_json toJson() const;
  // "<timestamp> fallback=<reason>, status=<status or ->, audio=<type>, request=<id or null>"
  // then ", notified" and ", detail=<detail>" when they apply.
  QString summaryLine() const;

  bool operator==(const MeetingTranscriptionFallbackEvent&) const = default;
};

}  // namespace orvane
