#pragma once

#include <QString>

#include "core/src/ports/port_enums.h"

namespace orvane {

// A change of the input device during a capture; a fatal one ends the capture.
struct AudioDeviceEvent {
  AudioDeviceEventKind kind = AudioDeviceEventKind::streamInvalidated;
  bool fatal = false;
  QString detail;

  bool operator==(const AudioDeviceEvent&) const = default;
};

}  // namespace orvane
