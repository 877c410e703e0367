#pragma once

#include <QLatin1String>
#include <QString>
#include <optional>

namespace orvane::platform {

// Which copy of the application this process is: the shipping identity, or a development host
// (any other bundle identifier, or none). Folders, the updater and the launch gate follow it.
enum class OrvaneHostKind { shipping, devHost };

inline constexpr QLatin1String kShippingBundleIdentifier{"com.dravik.kolvar"};

inline OrvaneHostKind hostKindFor(const std::optional<QString>& bundleIdentifier) {
  return bundleIdentifier && *bundleIdentifier == kShippingBundleIdentifier
             ? OrvaneHostKind::shipping
             : OrvaneHostKind::devHost;
}

}  // namespace orvane::platform
