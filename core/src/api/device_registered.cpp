/*
 * Splits a registration answer into its device and credential, and joins them again.
 */
#include "core/src/api/device_registered.h"

#include "core/src/api/json_map_reader.h"

namespace orvane {

DeviceRegistered DeviceRegistered::fromJson(const nlohmann::json& object) {
  const JsonMapReader r(object);
  // Both objects are required, so a device is never returned without its credential.
  return {Device::fromJson(r.requireObject("device")),
          CredentialIssued::fromJson(r.requireObject("credential"))};
}

nlohmann::ordered_json DeviceRegistered::toJson() const {
  return {{"device", device.toJson()}, {"credential", credential.toJson()}};
}

}  // namespace orvane
