#pragma once

// Stand-ins for the native side's system-information and app-folder adapters until they land:
// the fields the runtime needs, read leniently from the answers of "systemInfo",
// "buildConfig" and "appPaths".

#include <QCoroTask>
#include <memory>

#include "core/src/ports/app_paths.h"
#include "ui/app/runtime/host_system_info.h"

namespace orvane {

class OrvanePlatform;

// "systemInfo" then "buildConfig"; a channel failure of either propagates.
QCoro::Task<HostDescription> readHostDescription(OrvanePlatform& platform);

// The four folders of "appPaths"; ensureDirectories() asks "appPaths" again (the native side
// creates them while answering). The facade must outlive the paths.
class ChannelAppPaths final : public AppPaths {
 public:
  // A channel failure propagates.
  static QCoro::Task<std::unique_ptr<ChannelAppPaths>> load(OrvanePlatform& platform);

  QString appDataDir() const override { return appData_; }
  QString recordingsDir() const override { return recordings_; }
  QString collectionTempDir() const override { return collection_; }
  QString meetingUploadTempDir() const override { return meetingUpload_; }
  QCoro::Task<void> ensureDirectories() override;

 private:
  explicit ChannelAppPaths(OrvanePlatform& platform) : platform_(platform) {}

  OrvanePlatform& platform_;
  QString appData_;
  QString recordings_;
  QString collection_;
  QString meetingUpload_;
};

}  // namespace orvane
