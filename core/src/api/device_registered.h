#pragma once

#include <nlohmann/json.hpp>

#include "core/src/api/credential_issued.h"
#include "core/src/api/device.h"

namespace orvane {

// The answer of a device registration: the device and its credential.
struct DeviceRegistered {
  Device device;
  CredentialIssued credential;

  static DeviceRegistered fromJson(const nlohmann::json& object);
  nlohmann::ordered_json toJson() const;

  bool operator==(const DeviceRegistered&) const = default;
};

}  // namespace orvane
