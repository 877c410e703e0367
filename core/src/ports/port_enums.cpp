#include "core/src/ports/port_enums.h"

#include "core/src/util/logger.h"

namespace orvane {

HostPlatform hostPlatformFromWire(QStringView text) {
  if (const auto platform = fromWireName<HostPlatform>(text))
    return *platform;
  // An unknown platform must not borrow the macOS rules (keys, wording, native ownership).
  Logger("orvane.orchestration")
      .warning(QStringLiteral("unrecognised host platform \"%1\"; using the rules for other "
                              "platforms")
                   .arg(text));
  return HostPlatform::other;
}

}  // namespace orvane
