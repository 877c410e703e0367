#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace orvane {

// The request that registers this installation as a device of the signed-in user.
struct DeviceRegistration {
  QString clientDeviceId;  // a UUID; sent in lower case by the request layer
  QString displayName;     // the computer's name
  QString appVersion = QStringLiteral("unknown");
  QString appBuild = QStringLiteral("unknown");
  std::optional<QString> osVersion;
  std::optional<QString> hardwareModel;
  QString platform;  // "macos", "windows", "ios" or "android"

  // Absent values left out.
  nlohmann::ordered_json toJson() const;

  bool operator==(const DeviceRegistration&) const = default;
};

}  // namespace orvane
