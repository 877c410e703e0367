/*
 * Builds the JSON of one diagnostic event, with its named measurements as a nested object.
 */
#include "core/src/api/diagnostic_event.h"

#include "core/src/api/json_body.h"
#include "core/src/api/rfc3339.h"
#include "core/src/util/json_qt.h"

namespace orvane {

nlohmann::ordered_json DiagnosticEvent::toJson() const {
  nlohmann::ordered_json metadata = nullptr;
  if (!numericMetadata.isEmpty()) {
    metadata = nlohmann::ordered_json::object();
    // The visit stores the type the variant holds, so the integer 250 is written as 250 and the
    // real number 250 as 250.0. QMap iterates in key order, which makes the output order stable.
    for (auto it = numericMetadata.cbegin(); it != numericMetadata.cend(); ++it)
      std::visit([&](auto number) { metadata[it.key().toStdString()] = number; }, it.value());
  }
  return jsonBody({
      {"event_type", eventType},
      {"app_version", appVersion},
      {"duration_ms", durationMs},
      {"safe_error_code", safeErrorCode},
      {"numeric_metadata", metadata},
      {"occurred_at", formatRfc3339(occurredAt)},
  });
}

}  // namespace orvane
