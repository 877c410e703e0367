/*
 * Reads a job's result from JSON, writes it back under the same keys, and turns its segments into
 * the application's speaker segments. Whether the segments were absent or merely empty is kept
 * through reading and writing, but both end as an empty list in meetingSegmentsFromDtos.
 */
#include "core/src/api/meeting_transcription_result.h"

#include "core/src/api/json_body.h"
#include "core/src/api/json_map_reader.h"
#include "core/src/history/speaker_segments.h"
#include "core/src/util/json_qt.h"

namespace orvane {

MeetingTranscriptionResult MeetingTranscriptionResult::fromJson(const nlohmann::json& object) {
  const JsonMapReader r(object);
  MeetingTranscriptionResult result;
  result.jobId = r.requireString("job_id");
  result.transcript = r.optionalString("transcript").value_or(QString());
  result.language = r.optionalString("language");
  result.durationMs = r.optionalInt("duration_ms");
  result.segmentsCount = r.optionalInt("segments_count");
  // A list that is present but empty still sets `segments`; only an absent one leaves it unset.
  if (auto list = r.optionalList("segments", &TranscriptSegment::fromJson))
    result.segments = QList<TranscriptSegment>(list->begin(), list->end());
  return result;
}

nlohmann::ordered_json MeetingTranscriptionResult::toJson() const {
  // Stays null for unset segments, which jsonBody leaves out, while an empty list becomes an empty
  // array.
  nlohmann::ordered_json list = nullptr;
  if (segments) {
    list = nlohmann::ordered_json::array();
    for (const TranscriptSegment& segment : *segments)
      list.push_back(segment.toJson());
  }
  return jsonBody({
      {"job_id", jobId},
      {"transcript", transcript},
      {"language", language},
      {"duration_ms", durationMs},
      {"segments_count", segmentsCount},
      {"segments", list},
  });
}

QList<SpeakerSegment> meetingSegmentsFromDtos(
    const std::optional<QList<TranscriptSegment>>& segments) {
  if (!segments)
    return {};
  QList<SpeakerSegmentSource> sources;
  sources.reserve(segments->size());
  // The four values must stay in the order in which SpeakerSegmentSource takes them.
  for (const TranscriptSegment& segment : *segments)
    sources.append({segment.speakerId, segment.text, segment.startMs, segment.endMs});
  return speakerSegmentsFrom(sources);
}

}  // namespace orvane
