#pragma once

#include <nlohmann/json.hpp>

namespace orvane {

// The sign-in providers the service offers.
struct AuthProviders {
  bool google = false;
  bool phoneBinding = false;

  // A member counts only when it is the JSON value true.
  static AuthProviders fromJson(const nlohmann::json& object);

  bool operator==(const AuthProviders&) const = default;
};

}  // namespace orvane
