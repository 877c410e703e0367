#include "platform/src/plugin/platform_entry.h"

#include "core/src/util/logger.h"
#include "platform/src/plugin/platform_registration.h"

namespace orvane::platform {

OrvanePlatformPlugin& registerOrvanePlatform(engine::Engine& engine, PlatformBackends backends) {
  return OrvanePlatformPlugin::registerWith(
      engine.plugins().registrarFor(QString::fromLatin1(OrvanePlatformPlugin::kPluginName)),
      std::move(backends));
}

}  // namespace orvane::platform

extern "C" void orvanePlatformRegister(orvane::engine::Engine* engine) {
  if (engine == nullptr)
    return;
  // The native side keeps its own hidden copy of the logger: configure it once, here.
  orvane::configureLogging();
  orvane::platform::registerOrvanePlatform(*engine, orvane::platform::defaultPlatformBackends());
}
