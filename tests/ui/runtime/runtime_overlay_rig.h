#pragma once

#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "bridge/src/adapters/platform_overlay.h"
#include "bridge/src/channel/orvane_platform.h"
#include "engine/src/engine.h"
#include "platform/src/overlay/orvane_overlay_adapter.h"
#include "platform/src/plugin/platform_backends.h"
#include "platform/src/plugin/platform_registration.h"
#include "ui/runtime/runtime_ports.h"

namespace orvane::test {

// The overlay as the running program wires it: the port the runtime builds over the real
// plug-in, which makes the real native panel. Keeps the native side's preferences (the overlay's
// origin) in a folder of its own while it lives.
class RuntimeOverlayRig {
 public:
  RuntimeOverlayRig() {
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
    platform::PlatformBackends backends = platform::defaultPlatformBackends();
    backends.overlay = [this, make = backends.overlay](platform::NativePreferences& preferences) {
      std::unique_ptr<platform::OverlayService> made = make(preferences);
      native_ = dynamic_cast<platform::OrvaneOverlayAdapter*>(made.get());
      return made;
    };
    platform::registerOrvanePlatform(engine_, std::move(backends));
    platform_ = std::make_unique<OrvanePlatform>(engine_.applicationMessenger());
    overlay_ = RuntimePorts::standard().overlay(*platform_);
  }
  ~RuntimeOverlayRig() { qunsetenv("XDG_CONFIG_HOME"); }
  RuntimeOverlayRig(const RuntimeOverlayRig&) = delete;
  RuntimeOverlayRig& operator=(const RuntimeOverlayRig&) = delete;

  PlatformOverlay& overlay() { return *overlay_; }
  // The native overlay the plug-in built; null when it built none.
  platform::OrvaneOverlayAdapter* native() const { return native_; }

 private:
  QTemporaryDir config_;
  engine::Engine engine_;
  std::unique_ptr<OrvanePlatform> platform_;
  std::unique_ptr<PlatformOverlay> overlay_;
  platform::OrvaneOverlayAdapter* native_ = nullptr;
};

}  // namespace orvane::test
