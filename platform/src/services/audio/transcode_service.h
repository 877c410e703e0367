#pragma once

#include <QString>
#include <functional>

#include "engine/src/encodable_value.h"
#include "platform/src/channel/orvane_channel_error.h"

namespace orvane::platform {

// Converts recordings to 16 kHz mono FLAC on a work queue of its own.
class TranscodeService {
 public:
  virtual ~TranscodeService() = default;

  // Calls `done` once, possibly at once and possibly from the work queue, with {"filePath",
  // "durationMs", "sizeBytes", "sourceSampleRate", "sampleRate", "channels", "codec",
  // "contentType"} or the failure.
  virtual void transcodeToFlac(const QString& sourcePath, const QString& targetDirectory,
                               std::function<void(Outcome<engine::EncodableMap>)> done) = 0;
};

}  // namespace orvane::platform
