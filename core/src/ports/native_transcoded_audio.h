#pragma once

#include <QString>

namespace orvane {

// The FLAC file written by native transcoding.
struct NativeTranscodedAudio {
  QString filePath;
  qint64 durationMs = 0;
  qint64 sizeBytes = 0;
  // Sample rate of the source file.
  int sourceSampleRate = 0;

  bool operator==(const NativeTranscodedAudio&) const = default;
};

}  // namespace orvane
