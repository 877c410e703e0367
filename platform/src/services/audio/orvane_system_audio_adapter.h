#pragma once

#include <memory>

#include "platform/src/os/native_preferences.h"
#include "platform/src/services/audio/system_audio_capture.h"
#include "platform/src/services/audio/system_audio_service.h"

namespace orvane::platform {

// The channel side of system-audio capture: checks the path and the user's stored opt-in (which
// stands in for a system permission that Linux does not have), then drives the one capture of
// the process and shapes its answers. The capture connects to the sound server on a worker
// thread, so a server that does not answer never holds up the main thread.
class OrvaneSystemAudioAdapter final : public SystemAudioService {
 public:
  OrvaneSystemAudioAdapter(const NativePreferences& preferences, MonitorRecorder::Opener recorders,
                           SystemAudioCapture::WriterFactory writers = {});
  // A start still connecting is not answered; what it records is completed by the capture.
  ~OrvaneSystemAudioAdapter() override;

  void start(const QString& path, StartDone done) override;
  Outcome<engine::EncodableMap> pause() override;
  Outcome<engine::EncodableMap> resume() override;
  Outcome<engine::EncodableMap> stop() override;
  // Also ends a start under way: it answers a failure and keeps nothing.
  void cancel() override;

  SystemAudioCapture& capture() { return *capture_; }

 private:
  QCoro::Task<void> startInBackground(QString path, StartDone done);

  const NativePreferences& preferences_;
  // Shared with a start under way, which may outlive the adapter.
  std::shared_ptr<SystemAudioCapture> capture_;
  bool starting_ = false;
  bool cancelWhileStarting_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace orvane::platform
