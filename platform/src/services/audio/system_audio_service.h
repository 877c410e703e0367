#pragma once

#include <QString>
#include <functional>

#include "engine/src/encodable_value.h"
#include "platform/src/channel/orvane_channel_error.h"

namespace orvane::platform {

// Records what the computer plays into a 16 kHz mono WAV file.
class SystemAudioService {
 public:
  virtual ~SystemAudioService() = default;

  using StartDone = std::function<void(Outcome<engine::EncodableMap>)>;

  // Calls `done` once, on the main thread, when the capture records or failed: {"sampleRate":
  // 16000, "channels": 1}, or the failure. Connecting to the sound server never blocks the
  // main thread.
  virtual void start(const QString& path, StartDone done) = 0;
  virtual Outcome<engine::EncodableMap> pause() = 0;
  virtual Outcome<engine::EncodableMap> resume() = 0;
  // {"filePath", "frameCount", "sampleRate", "channels", "sawSignal"}, or the failure.
  virtual Outcome<engine::EncodableMap> stop() = 0;
  // Stops a running capture and discards its file; nothing happens when none runs.
  virtual void cancel() = 0;
};

}  // namespace orvane::platform
