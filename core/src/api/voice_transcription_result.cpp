/*
 * Maps a recognition answer to and from JSON and leaves the usage part to UsageSummary, which must
 * be present in the answer.
 */
#include "core/src/api/voice_transcription_result.h"

#include "core/src/api/json_body.h"
#include "core/src/api/json_map_reader.h"
#include "core/src/util/json_qt.h"

namespace orvane {

VoiceTranscriptionResult VoiceTranscriptionResult::fromJson(const nlohmann::json& object) {
  const JsonMapReader r(object);
  VoiceTranscriptionResult result;
  result.clientRequestId = r.requireString("client_request_id");
  // A missing transcript and an empty one look the same from here on, whereas a missing language
  // or duration stays recognisable as absent.
  result.transcript = r.optionalString("transcript").value_or(QString());
  result.language = r.optionalString("language");
  result.durationMs = r.optionalInt("duration_ms");
  result.usage = UsageSummary::fromJson(r.requireObject("usage"));
  return result;
}

nlohmann::ordered_json VoiceTranscriptionResult::toJson() const {
  return jsonBody({
      {"client_request_id", clientRequestId},
      {"transcript", transcript},
      {"language", language},
      {"duration_ms", durationMs},
      {"usage", usage.toJson()},
  });
}

}  // namespace orvane
