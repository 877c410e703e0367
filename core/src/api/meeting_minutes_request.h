#pragma once

#include <QString>
#include <nlohmann/json.hpp>

namespace orvane {

// The body of the meeting minutes call.
struct MeetingMinutesRequest {
  QString clientRequestId;   // a new lower-case UUID per call
  QString inlineTranscript;  // the minutes source text
  QString templateId;        // the template's raw value
  QString customInstructions;
  QString customTemplate;

  // "client_request_id", "source" {"inline_transcript"}, "template", "custom_instructions",
  // "custom_template", in that order, all written.
  nlohmann::ordered_json toJson() const;

  bool operator==(const MeetingMinutesRequest&) const = default;
};

}  // namespace orvane
