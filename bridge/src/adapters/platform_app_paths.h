#pragma once

#include <QCoroTask>
#include <memory>

#include "core/src/ports/app_paths.h"
#include "engine/src/encodable_value.h"

namespace orvane {

class OrvanePlatform;

// The application's folders as the native side answers "appPaths"; a missing folder reads as
// the empty path. ensureDirectories() asks "appPaths" again: the native side creates the folders
// while answering. The facade must outlive the paths.
class PlatformAppPaths final : public AppPaths {
 public:
  // A channel failure propagates.
  static QCoro::Task<std::unique_ptr<PlatformAppPaths>> load(OrvanePlatform& platform);
  static std::unique_ptr<PlatformAppPaths> fromAnswer(OrvanePlatform& platform,
                                                      const engine::EncodableMap& answer);

  QString appDataDir() const override { return appData_; }
  QString recordingsDir() const override { return recordings_; }
  QString collectionTempDir() const override { return collection_; }
  QString meetingUploadTempDir() const override { return meetingUpload_; }
  QCoro::Task<void> ensureDirectories() override;

 private:
  explicit PlatformAppPaths(OrvanePlatform& platform) : platform_(platform) {}

  OrvanePlatform& platform_;
  QString appData_;
  QString recordings_;
  QString collection_;
  QString meetingUpload_;
};

}  // namespace orvane
