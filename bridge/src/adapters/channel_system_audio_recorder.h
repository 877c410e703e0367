#pragma once

#include "bridge/src/channel/platform_capabilities.h"
#include "core/src/ports/system_audio_recorder.h"
#include "engine/src/encodable_value.h"

namespace orvane {

class OrvanePlatform;

// The system-audio recorder over the native side's five "systemAudio" methods. Built by the
// runtime's composition (RuntimePorts::standard()) when the host declares all five.
class ChannelSystemAudioRecorder final : public SystemAudioRecorder {
 public:
  explicit ChannelSystemAudioRecorder(OrvanePlatform& platform) : platform_(platform) {}

  // All five methods are declared.
  static bool isSupportedBy(const PlatformCapabilities& capabilities);

  bool isAvailable() const override { return true; }
  QCoro::Task<void> start(QString path) override;
  QCoro::Task<void> pause() override;
  QCoro::Task<void> resume() override;
  QCoro::Task<std::optional<SystemAudioRecording>> stop() override;
  QCoro::Task<void> cancel() override;

  // The recording a "systemAudioStop" answer describes; SystemAudioException `unknown` without
  // a "filePath".
  static SystemAudioRecording readStopAnswer(const engine::EncodableMap& answer);

 private:
  QCoro::Task<engine::EncodableMap> call(QString method,
                                         std::optional<engine::EncodableMap> arguments = {});

  OrvanePlatform& platform_;
};

}  // namespace orvane
