#pragma once

#include <QString>

#include "core/src/ports/client_build_config.h"
#include "core/src/ports/port_enums.h"

namespace orvane {

// The host machine and the build, read once at start-up.
class SystemInfo {
 public:
  virtual ~SystemInfo() = default;

  virtual HostPlatform platform() const = 0;
  virtual QString displayName() const = 0;
  virtual QString osVersion() const = 0;
  virtual QString hardwareModel() const = 0;
  // Shift was held when the application was launched: the global shortcuts stay off.
  virtual bool launchModifierHeld() const = 0;
  virtual ClientBuildConfig build() const = 0;
};

}  // namespace orvane
