#pragma once

#include <QString>
#include <optional>

namespace orvane {

// The host bundle's build configuration. Readers give "unknown" for an empty application
// version or build number.
struct ClientBuildConfig {
  QString apiBaseUrl;
  bool releaseBuild = false;
  QString releaseChannel;
  QString feedDist;
  QString appVersion = QStringLiteral("unknown");
  QString buildNumber = QStringLiteral("unknown");
  std::optional<QString> telemetryBaseUrl;

  bool operator==(const ClientBuildConfig&) const = default;
};

}  // namespace orvane
