/*
 * Maps a registered device between the service's JSON and a struct. The ids, the display name and
 * the state must be present; the remaining values may be missing.
 */
#include "core/src/api/device.h"

#include "core/src/api/json_body.h"
#include "core/src/api/json_map_reader.h"
#include "core/src/util/json_qt.h"

namespace orvane {

Device Device::fromJson(const nlohmann::json& object) {
  const JsonMapReader r(object);
  Device device;
  device.deviceId = r.requireString("device_id");
  device.clientDeviceId = r.requireString("client_device_id");
  device.displayName = r.requireString("display_name");
  // The fallback repeats the default in the struct, so the two must stay equal. After reading, a
  // platform the service named and one filled in here look the same.
  device.platform = r.optionalString("platform").value_or(QStringLiteral("macos"));
  device.appVersion = r.optionalString("app_version");
  device.appBuild = r.optionalString("app_build");
  device.osVersion = r.optionalString("os_version");
  device.hardwareModel = r.optionalString("hardware_model");
  device.state = r.requireString("state");
  device.registeredAt = r.optionalString("registered_at");
  device.lastSeenAt = r.optionalString("last_seen_at");
  return device;
}

// Shares its keys with fromJson: a key renamed in only one of them would lose an optional value
// without an error.
nlohmann::ordered_json Device::toJson() const {
  return jsonBody({
      {"device_id", deviceId},
      {"client_device_id", clientDeviceId},
      {"display_name", displayName},
      {"platform", platform},
      {"app_version", appVersion},
      {"app_build", appBuild},
      {"os_version", osVersion},
      {"hardware_model", hardwareModel},
      {"state", state},
      {"registered_at", registeredAt},
      {"last_seen_at", lastSeenAt},
  });
}

}  // namespace orvane
