/*
 * Reads provider flags from a JSON object, with absent members as false.
 */
#include "core/src/auth/auth_providers.h"

namespace orvane {

namespace {

bool isTrue(const nlohmann::json& object, const char* key) {
  const auto found = object.find(key);
  // The type test precedes get, which throws for non-booleans.
  return found != object.end() && found->is_boolean() && found->get<bool>();
}

}  // namespace

AuthProviders AuthProviders::fromJson(const nlohmann::json& object) {
  return {isTrue(object, "google"), isTrue(object, "phone_binding")};
}

}  // namespace orvane
