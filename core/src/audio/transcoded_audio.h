#pragma once

#include <QString>
#include <cstdint>

namespace orvane {

// A 16 kHz mono FLAC file made for upload.
struct TranscodedAudio {
  QString path;
  int64_t durationMs = 0;
  int64_t sourceSampleRate = 0;  // Hz, of the recording it was made from

  bool operator==(const TranscodedAudio&) const = default;
};

}  // namespace orvane
