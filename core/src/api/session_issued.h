#pragma once

#include <QString>
#include <nlohmann/json.hpp>

#include "core/src/util/instant.h"

namespace orvane {

// The tokens of a session. Both tokens are secrets: never log them.
struct SessionIssued {
  QString sessionId;
  QString accessToken;
  Instant accessExpiresAt;
  QString refreshToken;
  Instant refreshExpiresAt;

  static SessionIssued fromJson(const nlohmann::json& object);
  // Times written with formatRfc3339.
  nlohmann::ordered_json toJson() const;

  bool operator==(const SessionIssued&) const = default;
};

}  // namespace orvane
