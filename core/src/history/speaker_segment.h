#pragma once

#include <QString>
#include <nlohmann/json.hpp>

#include "core/src/history/history_uuid.h"

namespace orvane {

class PrettyJsonStream;
struct SpeakerSegmentFields;

// One speaker turn of a meeting transcript, with its time range in seconds from the start of
// the recording.
struct SpeakerSegment {
  QString id = newUuid();
  QString speakerId;  // the speaker label, "Speaker 1"
  double startTime = 0;
  double endTime = 0;
  QString text;

  bool operator==(const SpeakerSegment&) const = default;

  // {"id", "speakerId", "startTime", "endTime", "text"}; the times as real numbers.
  nlohmann::json toJson() const;
  // The same object written straight to `out`.
  void writeJson(PrettyJsonStream& out) const;
  // Reads "id" (optional, normalised; a new one when absent or not text), "speakerId",
  // "startTime", "endTime" (numbers; integers are taken as reals) and "text", in that order.
  // Throws HistoryDecodeException: the strict readers' messages, and
  // `missing or non-numeric key "startTime"` for a time that is not a number.
  static SpeakerSegment fromJson(const nlohmann::json& map);
  // The same reading of members already taken from the object.
  static SpeakerSegment fromFields(SpeakerSegmentFields fields);

  // "mm:ss-mm:ss": each end in whole seconds (a fraction dropped; a value that is not finite
  // and above 0 counts as 0), minutes not wrapped at 60 and at least two digits
  // (0.9 s to 65.2 s gives "00:00-01:05"; 3725 s gives "62:05").
  QString timeRangeLabel() const;

  // "SpeakerSegment(<speaker>, <time range>, <n> chars)": never the text itself.
  QString toString() const;
};

}  // namespace orvane
