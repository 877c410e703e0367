/*
 * Sends the registration of this installation and reads back the device with its credential.
 */
#include "core/src/api/device_api.h"

#include "core/src/api/api_client.h"

namespace orvane {

// Works with the user's access token because the device credential is only issued in the answer to
// this call.
QCoro::Task<DeviceRegistered> DeviceApi::registerDevice(QString accessToken,
                                                        DeviceRegistration registration) {
  ApiRequestOptions options;
  options.body = registration.toJson();
  co_return co_await client_.request(
      QStringLiteral("POST"), QStringLiteral("api/client/v1/devices"),
      ApiAuth::access(std::move(accessToken)), &DeviceRegistered::fromJson, std::move(options));
}

}  // namespace orvane
