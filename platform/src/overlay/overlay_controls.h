#pragma once

#include "platform/src/overlay/overlay_modes.h"

namespace orvane::platform {

// Which controls the capsule offers.
struct OverlayControls {
  bool pause = false;
  bool finish = false;
  bool dismiss = false;

  bool operator==(const OverlayControls&) const = default;

  static constexpr OverlayControls none() { return {}; }
  // The controls a state offers when the presentation names none.
  static OverlayControls derive(OverlayMode mode, OverlayRecordingKind recordingMode);
};

}  // namespace orvane::platform
