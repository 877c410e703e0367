#pragma once

#include "platform/src/os/native_preferences.h"
#include "platform/src/services/audio/system_audio_capture.h"
#include "platform/src/services/audio/system_audio_service.h"

namespace orvane::platform {

// The channel side of system-audio capture: checks the path and the user's stored opt-in (which
// stands in for a system permission that Linux does not have), then drives the one capture of
// the process and shapes its answers.
class OrvaneSystemAudioAdapter final : public SystemAudioService {
 public:
  explicit OrvaneSystemAudioAdapter(const NativePreferences& preferences,
                                    SystemAudioCapture::WriterFactory writers = {});

  Outcome<engine::EncodableMap> start(const QString& path) override;
  Outcome<engine::EncodableMap> pause() override;
  Outcome<engine::EncodableMap> resume() override;
  Outcome<engine::EncodableMap> stop() override;
  void cancel() override;

  SystemAudioCapture& capture() { return capture_; }

 private:
  const NativePreferences& preferences_;
  SystemAudioCapture capture_;
};

}  // namespace orvane::platform
