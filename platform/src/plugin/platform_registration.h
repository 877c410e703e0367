#pragma once

#include "engine/src/engine.h"
#include "platform/src/plugin/orvane_platform_plugin.h"
#include "platform/src/plugin/platform_backends.h"

namespace orvane::platform {

// What orvanePlatformRegister does, with the backends given: the plug-in as the host registers
// it, over other services.
OrvanePlatformPlugin& registerOrvanePlatform(engine::Engine& engine, PlatformBackends backends);
// The plug-in registered with this engine, or nullptr.
OrvanePlatformPlugin* registeredOrvanePlatform(engine::Engine& engine);

}  // namespace orvane::platform
