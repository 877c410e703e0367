#pragma once

#include <nlohmann/json.hpp>

#include "core/src/util/instant.h"

namespace orvane {

// The answer of a verified re-authentication.
struct ReauthenticationResult {
  Instant reauthenticatedAt;

  static ReauthenticationResult fromJson(const nlohmann::json& object);
  nlohmann::ordered_json toJson() const;

  bool operator==(const ReauthenticationResult&) const = default;
};

}  // namespace orvane
