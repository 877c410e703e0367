#include "core/src/auth/service_device_platform.h"

namespace orvane {

QString serviceDevicePlatform(HostPlatform platform) {
  switch (platform) {
    case HostPlatform::windows:
      return QStringLiteral("windows");
    case HostPlatform::ios:
      return QStringLiteral("ios");
    case HostPlatform::android:
      return QStringLiteral("android");
    case HostPlatform::macos:
    case HostPlatform::linux:
    case HostPlatform::other:
      break;
  }
  // The service's device record admits these four words only, and a service that checks it
  // refuses any other one, leaving the account without a device. A host outside the four
  // therefore registers with the word the service itself reads for a device of an unknown
  // platform, "macos"; its "os_version" and "display_name" still tell the real system and the
  // computer's name, so the device stays recognisable in the account.
  return QStringLiteral("macos");
}

}  // namespace orvane
