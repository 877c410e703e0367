#pragma once

#include <QStringList>

#include "platform/src/services/audio/transcode_service.h"
#include "tests/support/platform/in_memory_stand_in.h"

namespace orvane::platform {

// Transcoding that answers `outcome` at once, or, when `answerOnWorker` is set, from a thread
// of its own, as the real work queue does.
class MemoryTranscodeService final : public TranscodeService, public InMemoryStandIn {
 public:
  void transcodeToFlac(const QString& sourcePath, const QString& targetDirectory,
                       std::function<void(Outcome<engine::EncodableMap>)> done) override;

  Outcome<engine::EncodableMap> outcome = OrvaneChannelError(
      QString(channel_code::ioFailed), QStringLiteral("no transcoder in memory"));
  bool answerOnWorker = false;
  QStringList calls;
};

}  // namespace orvane::platform
