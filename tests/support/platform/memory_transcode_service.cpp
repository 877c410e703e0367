/*
 * Notes each transcode request and answers with the preset outcome, on the caller's thread or on a
 * detached one.
 */
#include "tests/support/platform/memory_transcode_service.h"

#include <thread>

namespace orvane::platform {

void MemoryTranscodeService::transcodeToFlac(
    const QString& sourcePath, const QString& targetDirectory,
    std::function<void(Outcome<engine::EncodableMap>)> done) {
  calls << QStringLiteral("transcode:%1:%2").arg(sourcePath, targetDirectory);
  if (!answerOnWorker) {
    done(outcome);
    return;
  }
  // The outcome is copied before the thread starts, so the thread never touches this object.
  std::thread([done = std::move(done), answer = outcome] { done(answer); }).detach();
}

}  // namespace orvane::platform
