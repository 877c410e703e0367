#pragma once

#include "platform/src/plugin/platform_backends.h"

namespace orvane::platform {

// Every service of the plug-in in memory: nothing reaches the system. Tests start from here
// and replace what they need.
PlatformBackends memoryPlatformBackends();

}  // namespace orvane::platform
