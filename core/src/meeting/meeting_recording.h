#pragma once

#include <QString>
#include <optional>

#include "core/src/ports/port_enums.h"
#include "core/src/util/instant.h"

namespace orvane {

// A kept meeting recording, handed from the meeting session through the coordinator to the
// meeting workflow (or stored as a failed meeting when it could not be finished).
struct MeetingRecording {
  QString path;
  // As the capture measured it, pauses excluded.
  Duration duration{0};
  // None for a file whose format this application does not know.
  std::optional<AudioFileFormat> format;

  bool operator==(const MeetingRecording&) const = default;

  // "MeetingRecording(<path>, <whole ms>ms, <format name or foreign>)"
  QString toString() const;
};

}  // namespace orvane
