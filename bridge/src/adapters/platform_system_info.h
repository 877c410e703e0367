#pragma once

#include <QCoroTask>
#include <memory>

#include "core/src/ports/system_info.h"
#include "engine/src/encodable_value.h"

namespace orvane {

class OrvanePlatform;

// The build configuration of a "buildConfig" answer: strings by the lenient reader (empty when
// missing), a blank application version or build number read as "unknown" (otherwise kept
// untrimmed), and the telemetry address only when one is given.
ClientBuildConfig clientBuildConfigFromMap(const engine::EncodableMap& map);

// The host machine and the build as "systemInfo" and "buildConfig" answer them, read once. The
// platform word goes through hostPlatformFromWire: "linux" is Linux, an unknown word `other`,
// never macOS. "hostKind" is not read.
class PlatformSystemInfo final : public SystemInfo {
 public:
  // "systemInfo" then "buildConfig"; a failure of either fails the load.
  static QCoro::Task<std::unique_ptr<PlatformSystemInfo>> load(OrvanePlatform& platform);
  static std::unique_ptr<PlatformSystemInfo> fromAnswers(const engine::EncodableMap& system,
                                                         const engine::EncodableMap& build);

  HostPlatform platform() const override { return platform_; }
  QString displayName() const override { return displayName_; }
  QString osVersion() const override { return osVersion_; }
  QString hardwareModel() const override { return hardwareModel_; }
  bool launchModifierHeld() const override { return launchModifierHeld_; }
  ClientBuildConfig build() const override { return build_; }

 private:
  PlatformSystemInfo() = default;

  HostPlatform platform_ = HostPlatform::other;
  QString displayName_;
  QString osVersion_;
  QString hardwareModel_;
  bool launchModifierHeld_ = false;
  ClientBuildConfig build_;
};

}  // namespace orvane
