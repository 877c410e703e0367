#pragma once

#include <QString>

#include "core/src/ports/port_enums.h"

namespace orvane {

// A change of the input device during a capture; a fatal one ends the capture.
struct AudioDeviceEvent {
  AudioDeviceEventKind kind = AudioDeviceEventKind::streamInvalidated;
  bool fatal = false;
  QString detail;
  // The system's error number when writing the recording failed (a full disk, a folder that may
  // not be written); 0 for an event of the device itself.
  int fileError = 0;
  // The microphone the capture records from now, as the sound settings name it (sourceChanged).
  QString source;

  bool operator==(const AudioDeviceEvent&) const = default;
};

}  // namespace orvane
