/*
 * Reads and writes the user's profile as JSON and picks the text that labels the user. The two
 * directions are not exact mirrors: a missing google_linked is read as false, and a later toJson
 * no longer knows that it was missing.
 */
#include "core/src/api/user_profile.h"

#include "core/src/api/json_body.h"
#include "core/src/api/json_map_reader.h"
#include "core/src/util/json_qt.h"

namespace orvane {

QString UserProfile::identityLabel() const {
  if (!phone.isEmpty())
    return phone;
  // Only presence counts here: with an empty phone and an e-mail that is present but empty, the
  // label is empty and the user id is not used.
  if (email)
    return *email;
  return userId;
}

UserProfile UserProfile::fromJson(const nlohmann::json& object) {
  const JsonMapReader r(object);
  UserProfile user;
  user.userId = r.requireString("user_id");
  user.phone = r.requireString("phone");
  user.email = r.optionalString("email");
  user.googleLinked = r.optionalBool("google_linked").value_or(false);
  user.displayName = r.optionalString("display_name");
  user.state = r.requireString("state");
  user.policyVersion = r.optionalString("policy_version");
  user.activatedAt = r.optionalString("activated_at");
  user.avatarEtag = r.optionalString("avatar_etag");
  user.avatarUpdatedAt = r.optionalString("avatar_updated_at");
  return user;
}

nlohmann::ordered_json UserProfile::toJson() const {
  return jsonBody({
      {"user_id", userId},
      {"phone", phone},
      {"email", email},
      {"google_linked", googleLinked},
      {"display_name", displayName},
      {"state", state},
      {"policy_version", policyVersion},
      {"activated_at", activatedAt},
      {"avatar_etag", avatarEtag},
      {"avatar_updated_at", avatarUpdatedAt},
  });
}

}  // namespace orvane
