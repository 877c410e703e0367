#pragma once

#include <QString>

#include "engine/src/encodable_value.h"
#include "platform/src/plugin/orvane_channel_error.h"

namespace orvane::platform {

// Records what the computer plays into a 16 kHz mono WAV file.
class SystemAudioService {
 public:
  virtual ~SystemAudioService() = default;

  // {"sampleRate": 16000, "channels": 1}, or the failure.
  virtual Outcome<engine::EncodableMap> start(const QString& path) = 0;
  virtual Outcome<engine::EncodableMap> pause() = 0;
  virtual Outcome<engine::EncodableMap> resume() = 0;
  // {"filePath", "frameCount", "sampleRate", "channels", "sawSignal"}, or the failure.
  virtual Outcome<engine::EncodableMap> stop() = 0;
  // Stops a running capture and discards its file; nothing happens when none runs.
  virtual void cancel() = 0;
};

}  // namespace orvane::platform
