#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace orvane {

// A registered device of the user, as the service describes it.
struct Device {
  QString deviceId;
  QString clientDeviceId;
  QString displayName;
  QString platform = QStringLiteral("macos");  // the service's default when absent
  std::optional<QString> appVersion;
  std::optional<QString> appBuild;
  std::optional<QString> osVersion;
  std::optional<QString> hardwareModel;
  QString state;
  std::optional<QString> registeredAt;  // kept as received
  std::optional<QString> lastSeenAt;    // kept as received

  static Device fromJson(const nlohmann::json& object);
  // Absent values left out.
  nlohmann::ordered_json toJson() const;

  bool operator==(const Device&) const = default;
};

}  // namespace orvane
