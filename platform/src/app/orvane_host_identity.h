#pragma once

#include <QLatin1String>
#include <QString>
#include <optional>

namespace orvane::platform {

// Which copy of the application this process is: the shipping identity, or a development host
// (any other bundle identifier, or none). Folders, the updater and the launch gate follow it.
enum class OrvaneHostKind { shipping, devHost };

inline constexpr QLatin1String kShippingBundleIdentifier{"com.dravik.kolvar"};

// Exact match: an identifier with a blank around it is a development host.
inline OrvaneHostKind hostKindFor(const std::optional<QString>& bundleIdentifier) {
  return bundleIdentifier && *bundleIdentifier == kShippingBundleIdentifier
             ? OrvaneHostKind::shipping
             : OrvaneHostKind::devHost;
}

// "shipping" or "devHost".
inline QString hostKindWireName(OrvaneHostKind kind) {
  return kind == OrvaneHostKind::shipping ? QStringLiteral("shipping") : QStringLiteral("devHost");
}

// The preferences domain named in messages: the bundle identifier, or a placeholder.
inline QString defaultsDomainName(const std::optional<QString>& bundleIdentifier) {
  return bundleIdentifier ? *bundleIdentifier : QStringLiteral("(bundle id unavailable)");
}

// The secret-store service name: development hosts keep their secrets apart.
inline QString keychainServiceFor(OrvaneHostKind kind, const QString& base) {
  return kind == OrvaneHostKind::shipping ? base : base + QStringLiteral(".devhost");
}

}  // namespace orvane::platform
