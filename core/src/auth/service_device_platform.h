#pragma once

#include <QString>

#include "core/src/ports/port_enums.h"

namespace orvane {

// The platform word a device registration sends for the host `platform`: "macos", "windows",
// "ios" or "android". Only the registration uses it; everything local keeps the host's own
// platform.
QString serviceDevicePlatform(HostPlatform platform);

}  // namespace orvane
