#pragma once

#include <QString>
#include <optional>

#include "core/src/ports/port_enums.h"
#include "core/src/util/instant.h"

namespace orvane {

// What a file in the recordings folder tells of the length of the recording it holds.
struct RecordingLengthEvidence {
  RecordingMode mode = RecordingMode::singleSpeaker;
  // The start its name gives; none for a merged meeting, whose name is given when its mix is
  // made, at the meeting's end.
  std::optional<Instant> namedStart;
  Instant modified;      // its last write, about when the recording ended
  Duration declared{0};  // what its header declares of the samples the file holds
  Duration held{0};      // what the samples it holds last, the part its header leaves out too

  bool operator==(const RecordingLengthEvidence&) const = default;
};

// The evidence of the file at `path`, last written `modified`: its name must be a recording's,
// and its length readable from a canonical WAV header and the file's size, or from any other
// header audioFileDurationSeconds reads (which then declares all it holds). None otherwise.
// Reads only; blocking.
std::optional<RecordingLengthEvidence> readRecordingLengthEvidence(const QString& path,
                                                                   Instant modified);

}  // namespace orvane
