#pragma once

#include "core/src/ports/system_info.h"

namespace orvane {

// The host description as read once at start: a plain value behind the SystemInfo port.
struct HostDescription {
  HostPlatform platform = HostPlatform::linux;
  QString displayName;
  QString osVersion;
  QString hardwareModel;
  bool launchModifierHeld = false;
  ClientBuildConfig build;

  bool operator==(const HostDescription&) const = default;
};

class HostSystemInfo final : public SystemInfo {
 public:
  explicit HostSystemInfo(HostDescription description) : d_(std::move(description)) {}

  // What a start without the native side's description uses: this host's platform, no names,
  // no launch modifier, a development build of unknown version without a service address.
  static HostDescription degraded();

  HostPlatform platform() const override { return d_.platform; }
  QString displayName() const override { return d_.displayName; }
  QString osVersion() const override { return d_.osVersion; }
  QString hardwareModel() const override { return d_.hardwareModel; }
  bool launchModifierHeld() const override { return d_.launchModifierHeld; }
  ClientBuildConfig build() const override { return d_.build; }

 private:
  HostDescription d_;
};

}  // namespace orvane
