#pragma once

#include <QString>
#include <QtGlobal>
#include <nlohmann/json.hpp>

namespace orvane {

// One speaker turn as the meeting minutes carry it: the speaker label, the text and the time
// range in seconds from the start of the recording.
struct MinutesSpeakerSegment {
  QString speakerId;
  QString text;
  double start = 0;
  double end = 0;

  bool operator==(const MinutesSpeakerSegment&) const = default;

  // {"speaker_id", "text", "start", "end"}; the times as numbers.
  nlohmann::ordered_json toJson() const;
  // Reads the four members strictly; a time may be an integer or a real. Throws
  // JsonFieldException for a missing or mistyped member.
  static MinutesSpeakerSegment fromJson(const nlohmann::json& object);
};

size_t qHash(const MinutesSpeakerSegment& segment, size_t seed = 0) noexcept;

}  // namespace orvane
