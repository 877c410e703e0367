#pragma once

#include <QString>

#include "tests/support/service/loopback_service.h"

namespace orvane::test {

// Where the service registers devices.
inline const QString kDeviceRegistrationPath = QStringLiteral("/api/client/v1/devices");

// Registers devices as a service that holds to the documented `DeviceRegistration` record:
// a JSON object with the texts "client_device_id", "display_name", "app_version" and
// "app_build", optional texts "os_version" and "hardware_model", and "platform" one of
// "macos", "windows", "ios" and "android"; any other member, a missing or mistyped one, or
// another platform word is refused with 400 "invalid_field" and a reason naming the member.
// An accepted registration answers 201 with the device (echoing what was sent, state
// "active") and a credential whose token is `credentialToken`.
void answerDeviceRegistration(LoopbackService& service, const QString& credentialToken);

}  // namespace orvane::test
