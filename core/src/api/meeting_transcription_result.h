#pragma once

#include <QList>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/src/api/transcript_segment.h"
#include "core/src/history/speaker_segment.h"

namespace orvane {

// The transcript of a finished meeting transcription job.
struct MeetingTranscriptionResult {
  QString jobId;
  QString transcript;  // empty when absent
  std::optional<QString> language;
  std::optional<qint64> durationMs;
  std::optional<qint64> segmentsCount;
  std::optional<QList<TranscriptSegment>> segments;  // absent when missing

  static MeetingTranscriptionResult fromJson(const nlohmann::json& object);
  // Absent values left out.
  nlohmann::ordered_json toJson() const;

  bool operator==(const MeetingTranscriptionResult&) const = default;
};

// The application's speaker segments of a result: none for absent segments; otherwise one per
// segment with a new id, the normalised speaker label and the times in seconds.
QList<SpeakerSegment> meetingSegmentsFromDtos(
    const std::optional<QList<TranscriptSegment>>& segments);

}  // namespace orvane
