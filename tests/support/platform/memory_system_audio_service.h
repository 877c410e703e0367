#pragma once

#include <QStringList>

#include "platform/src/services/audio/system_audio_service.h"
#include "tests/support/platform/in_memory_stand_in.h"

namespace orvane::platform {

// A system-audio capture that records nothing: while unavailable every start is refused;
// otherwise it keeps the capture state and answers the usual shapes with zero frames.
class MemorySystemAudioService final : public SystemAudioService, public InMemoryStandIn {
 public:
  // Answers at once.
  void start(const QString& path, StartDone done) override;
  Outcome<engine::EncodableMap> pause() override;
  Outcome<engine::EncodableMap> resume() override;
  Outcome<engine::EncodableMap> stop() override;
  void cancel() override;

  bool available = false;
  QString path;
  enum class State { idle, recording, paused } state = State::idle;
  QStringList calls;

 private:
  Outcome<engine::EncodableMap> startNow(const QString& path);
};

}  // namespace orvane::platform
