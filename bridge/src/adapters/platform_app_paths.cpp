/*
 * Fetches the application's folders from the native side once and keeps them, so that the getters
 * answer without a channel call. load() awaits the answer and fromAnswer() builds the object from
 * it.
 */
#include "bridge/src/adapters/platform_app_paths.h"

#include "bridge/src/channel/orvane_platform.h"
#include "bridge/src/channel/wire_readers.h"

namespace orvane {

QCoro::Task<std::unique_ptr<PlatformAppPaths>> PlatformAppPaths::load(OrvanePlatform& platform) {
  auto call = platform.invokeMap(QStringLiteral("appPaths"));
  const engine::EncodableMap answer = co_await call;
  co_return fromAnswer(platform, answer);
}

std::unique_ptr<PlatformAppPaths> PlatformAppPaths::fromAnswer(OrvanePlatform& platform,
                                                               const engine::EncodableMap& answer) {
  // The constructor is private, which std::make_unique cannot reach, hence the plain new.
  std::unique_ptr<PlatformAppPaths> paths(new PlatformAppPaths(platform));
  paths->appData_ = wire::readString(answer, QStringLiteral("appDataDir"));
  paths->recordings_ = wire::readString(answer, QStringLiteral("recordingsDir"));
  paths->collection_ = wire::readString(answer, QStringLiteral("collectionTempDir"));
  paths->meetingUpload_ = wire::readString(answer, QStringLiteral("meetingUploadTempDir"));
  return paths;
}

// The answer is dropped: the stored paths stay those read by fromAnswer().
QCoro::Task<void> PlatformAppPaths::ensureDirectories() {
  auto call = platform_.invokeMap(QStringLiteral("appPaths"));
  co_await call;
}

}  // namespace orvane
