/*
 * Builds the body that starts a meeting transcription.
 */
#include "core/src/api/create_meeting_job_request.h"

#include "core/src/api/json_body.h"
#include "core/src/util/json_qt.h"

namespace orvane {

nlohmann::ordered_json CreateMeetingJobRequest::toJson() const {
  // Null makes jsonBody drop the key; starting with an empty array would send "keyterms" even
  // without terms.
  nlohmann::ordered_json terms = nullptr;
  if (!keyterms.isEmpty()) {
    terms = nlohmann::ordered_json::array();
    for (const QString& term : keyterms)
      terms.push_back(term);
  }
  return jsonBody({
      {"client_request_id", clientRequestId},
      {"file_id", fileId},
      {"language", language},
      {"keyterms", terms},
  });
}

}  // namespace orvane
