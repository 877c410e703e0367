#include "platform/src/plugin/platform_backends.h"

#include "platform/src/os/fake/memory_platform_backends.h"

namespace orvane::platform {

PlatformBackends defaultPlatformBackends() {
  // Each service runs in memory until its Linux backend takes its place here.
  return memoryPlatformBackends();
}

}  // namespace orvane::platform
