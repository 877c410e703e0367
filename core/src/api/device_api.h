#pragma once

#include <QCoroTask>

#include "core/src/api/device_registered.h"
#include "core/src/api/device_registration.h"

namespace orvane {

class ApiClient;

// Registers this installation as a device of the signed-in user.
class DeviceApi {
 public:
  explicit DeviceApi(ApiClient& client) : client_(client) {}

  // POST api/client/v1/devices with the access token; answers the device and its credential.
  QCoro::Task<DeviceRegistered> registerDevice(QString accessToken,
                                               DeviceRegistration registration);

 private:
  ApiClient& client_;
};

}  // namespace orvane
