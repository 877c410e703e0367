#pragma once

#include <QString>
#include <nlohmann/json.hpp>

namespace orvane {

// A one-time code was sent: the challenge to verify it against and its timing.
struct LoginChallengeIssued {
  QString challengeId;
  qint64 expiresInMs = 0;
  qint64 resendAfterMs = 0;

  static LoginChallengeIssued fromJson(const nlohmann::json& object);
  nlohmann::ordered_json toJson() const;

  bool operator==(const LoginChallengeIssued&) const = default;
};

}  // namespace orvane
