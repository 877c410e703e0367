/*
 * Maps a segment to and from JSON, tolerating missing keys when reading. Because defaults stand in
 * for absent values, an empty object comes back from toJson with two empty strings and two zeros,
 * and absence can no longer be told apart.
 */
#include "core/src/api/transcript_segment.h"

#include "core/src/api/json_map_reader.h"
#include "core/src/util/json_qt.h"

namespace orvane {

TranscriptSegment TranscriptSegment::fromJson(const nlohmann::json& object) {
  const JsonMapReader r(object);
  TranscriptSegment segment;
  segment.speakerId = r.optionalString("speaker_id").value_or(QString());
  segment.text = r.optionalString("text").value_or(QString());
  segment.startMs = r.optionalInt("start_ms").value_or(0);
  segment.endMs = r.optionalInt("end_ms").value_or(0);
  return segment;
}

nlohmann::ordered_json TranscriptSegment::toJson() const {
  return nlohmann::ordered_json{
      {"speaker_id", speakerId}, {"text", text}, {"start_ms", startMs}, {"end_ms", endMs}};
}

}  // namespace orvane
