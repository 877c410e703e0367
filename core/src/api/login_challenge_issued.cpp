/*
 * All three members are required, so an answer lacking a timing throws instead of leaving it at 0;
 * writing uses the same names, so the result can be read back.
 */
#include "core/src/api/login_challenge_issued.h"

#include "core/src/api/json_map_reader.h"
#include "core/src/util/json_qt.h"

namespace orvane {

LoginChallengeIssued LoginChallengeIssued::fromJson(const nlohmann::json& object) {
  const JsonMapReader r(object);
  return {r.requireString("challenge_id"), r.requireInt("expires_in_ms"),
          r.requireInt("resend_after_ms")};
}

nlohmann::ordered_json LoginChallengeIssued::toJson() const {
  return {{"challenge_id", challengeId},
          {"expires_in_ms", expiresInMs},
          {"resend_after_ms", resendAfterMs}};
}

}  // namespace orvane
