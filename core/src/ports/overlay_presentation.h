#pragma once

#include <QString>
#include <chrono>
#include <optional>

#include "core/src/ports/capture_completion.h"
#include "core/src/ports/overlay_agent_answer.h"
#include "core/src/ports/port_enums.h"

namespace orvane {

// Everything the overlay is asked to show at once. The recording mode is set only while
// listening, paused, processing, in draft or for a finished capture; the capture completion
// only for a finished quick capture; the answer only in `answer` mode.
struct OverlayPresentation {
  OverlayMode mode = OverlayMode::hidden;
  std::optional<RecordingMode> recordingMode;
  // A title of the application's own in place of the overlay's (a notice of finished work).
  std::optional<QString> title;
  std::optional<QString> text;
  std::optional<CaptureCompletion> captureCompletion;
  std::optional<OverlayAgentAnswer> answer;
  std::optional<QString> previewText;
  // Input level, 0 to 1.
  double level = 0;
  // Recorded time, pauses excluded.
  std::chrono::microseconds elapsed{0};

  bool operator==(const OverlayPresentation&) const = default;
};

}  // namespace orvane
