#pragma once

#include <QString>
#include <chrono>
#include <optional>

#include "core/src/ports/port_enums.h"

namespace orvane {

// The file a stopped microphone capture wrote.
struct AudioCaptureStopResult {
  QString path;
  // Recorded time, pauses excluded.
  std::chrono::microseconds duration{0};
  // The format actually written.
  AudioFileFormat format = AudioFileFormat::wavPcm16Mono16k;
  // Frames in the written file; absent when the file cannot be read.
  std::optional<qint64> frameCount;

  bool operator==(const AudioCaptureStopResult&) const = default;
};

}  // namespace orvane
