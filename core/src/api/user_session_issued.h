#pragma once

#include <nlohmann/json.hpp>
#include <optional>

#include "core/src/api/invite_outcome.h"
#include "core/src/api/session_issued.h"
#include "core/src/api/user_profile.h"

namespace orvane {

// The answer of a successful sign-in or refresh: the user and the session's tokens.
struct UserSessionIssued {
  UserProfile user;
  SessionIssued session;
  std::optional<bool> isNewUser;
  std::optional<InviteOutcome> invite;

  static UserSessionIssued fromJson(const nlohmann::json& object);
  // Absent values left out.
  nlohmann::ordered_json toJson() const;

  bool operator==(const UserSessionIssued&) const = default;
};

}  // namespace orvane
