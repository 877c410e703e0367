#include "platform/src/plugin/platform_entry.h"

#include "engine/src/engine.h"
#include "platform/src/plugin/orvane_platform_plugin.h"

extern "C" void orvanePlatformRegister(orvane::engine::Engine* engine) {
  if (engine == nullptr)
    return;
  orvane::platform::OrvanePlatformPlugin::registerWith(
      engine->plugins().registrarFor(orvane::platform::OrvanePlatformPlugin::kPluginName));
}
