#pragma once

#include <QString>

#include "core/src/util/instant.h"

namespace orvane {

// What the runtime was built with, as far as the diagnostics report names it. The composition
// root knows which optional services exist; the coordinator only reports them.
struct DiagnosticsRuntimeFacts {
  bool hasOnDeviceRecognizer = false;
  bool hasVoiceTranscriptionService = false;
  bool hasMeetingTranscriptionService = false;
  // The type name of the optimiser that polishes a dictation's final text.
  QString textOptimizerName;
  // The longest meeting the meeting session records.
  Duration meetingMaxDuration{0};

  bool operator==(const DiagnosticsRuntimeFacts&) const = default;
};

}  // namespace orvane
