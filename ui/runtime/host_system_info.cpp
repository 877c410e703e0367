/*
 * Fills in a fallback host description; the names, the system version and the launch modifier keep
 * the defaults of HostDescription.
 */
#include "ui/runtime/host_system_info.h"

namespace orvane {

HostDescription HostSystemInfo::degraded() {
  HostDescription d;
  d.platform = HostPlatform::linux;
  d.build.apiBaseUrl = QString();
  d.build.releaseBuild = false;
  d.build.releaseChannel = QString();
  d.build.feedDist = QString();
  d.build.appVersion = QStringLiteral("unknown");
  d.build.buildNumber = QStringLiteral("unknown");
  return d;
}

}  // namespace orvane
