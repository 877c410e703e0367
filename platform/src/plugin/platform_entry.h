#pragma once

#include "platform/src/plugin/platform_export.h"

namespace orvane::engine {
class Engine;
}

// Registers the native side's plug-in "OrvanePlatformPlugin" with the engine: opens the
// platform method and event channels on the engine's native messenger end and starts the
// native services. Called once by the host, on the main thread, before the application library
// starts.
extern "C" ORVANE_PLATFORM_EXPORT void orvanePlatformRegister(orvane::engine::Engine* engine);
