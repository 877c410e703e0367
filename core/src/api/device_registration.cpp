/*
 * Builds the registration body. An app version or build left at its default goes out as "unknown",
 * while an unset system version or hardware model is omitted.
 */
#include "core/src/api/device_registration.h"

#include "core/src/api/json_body.h"
#include "core/src/util/json_qt.h"

namespace orvane {

nlohmann::ordered_json DeviceRegistration::toJson() const {
  return jsonBody({
      {"client_device_id", clientDeviceId},
      {"display_name", displayName},
      {"app_version", appVersion},
      {"app_build", appBuild},
      {"os_version", osVersion},
      {"hardware_model", hardwareModel},
      {"platform", platform},
  });
}

}  // namespace orvane
