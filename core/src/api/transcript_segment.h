#pragma once

#include <QString>
#include <nlohmann/json.hpp>

namespace orvane {

// One speaker turn of a meeting transcription result, times in milliseconds.
struct TranscriptSegment {
  QString speakerId;  // empty when absent
  QString text;       // empty when absent
  qint64 startMs = 0;
  qint64 endMs = 0;

  static TranscriptSegment fromJson(const nlohmann::json& object);
  // Every key written.
  nlohmann::ordered_json toJson() const;

  bool operator==(const TranscriptSegment&) const = default;
};

}  // namespace orvane
