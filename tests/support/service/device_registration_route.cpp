/*
 * Scripts one POST route on a LoopbackService that checks a device registration before answering
 * it. The handler parses the body, lets the check name the first fault it finds, and answers 400
 * with that reason or 201 with the device. The check runs from general to specific, since the last
 * step relies on what the earlier ones established.
 */
#include "tests/support/service/device_registration_route.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace orvane::test {

namespace {

constexpr const char* kRequiredTexts[] = {"client_device_id", "display_name", "app_version",
                                          "app_build", "platform"};
constexpr const char* kOptionalTexts[] = {"os_version", "hardware_model"};
constexpr const char* kPlatforms[] = {"macos", "windows", "ios", "android"};

template <std::size_t N>
bool holds(const char* const (&names)[N], const std::string& name) {
  for (const char* candidate : names)
    if (name == candidate)
      return true;
  return false;
}

// Why the body is no valid registration, or nothing.
std::optional<std::string> refusal(const nlohmann::json& body) {
  if (!body.is_object())
    return "the body must be a DeviceRegistration object";
  // Wrong members are reported before missing ones: {"platform": 1} yields "platform must be a
  // string", not "client_device_id is required". Null passes for the optional texts alone.
  for (const auto& [name, value] : body.items()) {
    if (!holds(kRequiredTexts, name) && !holds(kOptionalTexts, name))
      return "unknown field " + name;
    if (!value.is_string() && !(holds(kOptionalTexts, name) && value.is_null()))
      return name + " must be a string";
  }
  for (const char* name : kRequiredTexts) {
    if (!body.contains(name))
      return std::string(name) + " is required";
  }
  // Reading "platform" as a string needs both loops above: they established that it is present and
  // a string.
  if (!holds(kPlatforms, body["platform"].get<std::string>()))
    return "platform must be one of macos, windows, ios, android";
  return std::nullopt;
}

}  // namespace

void answerDeviceRegistration(LoopbackService& service, const QString& credentialToken) {
  service.route(
      "POST", kDeviceRegistrationPath,
      [credentialToken](const std::shared_ptr<ServiceExchange>& exchange) {
        const QByteArray& bytes = exchange->request().body;
        // With exceptions off, unparsable bytes give a discarded value, which is no object and so
        // ends in the 400 answer.
        const nlohmann::json body =
            nlohmann::json::parse(bytes.cbegin(), bytes.cend(), nullptr, false);
        if (const std::optional<std::string> why = refusal(body)) {
          const nlohmann::json error{{"error", {{"code", "invalid_field"}, {"message", *why}}},
                                     {"request_id", "req-device-refused"}};
          exchange->respondJson(400, QByteArray::fromStdString(error.dump()));
          return;
        }
        // The members added here cannot overwrite sent ones, because a body with "device_id" or
        // "state" was refused as unknown.
        nlohmann::json device = body;
        device["device_id"] = "d-1";
        device["state"] = "active";
        const nlohmann::json answer{
            {"device", device},
            {"credential", {{"credential_id", "c-1"}, {"token", credentialToken.toStdString()}}}};
        exchange->respondJson(201, QByteArray::fromStdString(answer.dump()));
      });
}

}  // namespace orvane::test
