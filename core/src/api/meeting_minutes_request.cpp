/*
 * Builds the body by assigning into an ordered object, so the order of the assignments is the
 * order on the wire; empty texts are not skipped.
 */
#include "core/src/api/meeting_minutes_request.h"

#include "core/src/util/json_qt.h"

namespace orvane {

nlohmann::ordered_json MeetingMinutesRequest::toJson() const {
  nlohmann::ordered_json source;
  source["inline_transcript"] = inlineTranscript;
  nlohmann::ordered_json body;
  body["client_request_id"] = clientRequestId;
  body["source"] = std::move(source);
  body["template"] = templateId;
  body["custom_instructions"] = customInstructions;
  body["custom_template"] = customTemplate;
  return body;
}

}  // namespace orvane
