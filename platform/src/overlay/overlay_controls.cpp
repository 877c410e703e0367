/*
 * Chooses the capsule's controls from the mode and, only while listening or paused, also from
 * whether several speakers are recorded.
 */
#include "platform/src/overlay/overlay_controls.h"

namespace orvane::platform {

OverlayControls OverlayControls::derive(OverlayMode mode, OverlayRecordingKind recordingMode) {
  const bool meeting = recordingMode == OverlayRecordingKind::multiSpeaker;
  switch (mode) {
    case OverlayMode::hidden:
      return none();
    case OverlayMode::listening:
      return meeting ? OverlayControls{true, true, false} : OverlayControls{false, false, true};
    case OverlayMode::paused:
      return meeting ? OverlayControls{true, true, false} : OverlayControls{true, false, true};
    case OverlayMode::processing:
    case OverlayMode::draft:
    case OverlayMode::inserted:
    case OverlayMode::failed:
    case OverlayMode::answer:
      break;
  }
  // Modes that break out of the switch land here: dismiss alone, whatever is being recorded.
  return {false, false, true};
}

}  // namespace orvane::platform
