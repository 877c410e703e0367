/*
 * Assembles the sign-in answer by handing each nested JSON object to its own type's reader or
 * writer. The user and the session are required, the new-user flag and the invite are not.
 */
#include "core/src/api/user_session_issued.h"

#include "core/src/api/json_body.h"
#include "core/src/api/json_map_reader.h"
#include "core/src/util/json_qt.h"

namespace orvane {

UserSessionIssued UserSessionIssued::fromJson(const nlohmann::json& object) {
  const JsonMapReader r(object);
  UserSessionIssued issued;
  issued.user = UserProfile::fromJson(r.requireObject("user"));
  issued.session = SessionIssued::fromJson(r.requireObject("session"));
  // Kept as an optional, so an answer that does not mention it stays distinct from an explicit
  // false.
  issued.isNewUser = r.optionalBool("is_new_user");
  if (const nlohmann::json* invite = r.optionalObject("invite"))
    issued.invite = InviteOutcome::fromJson(*invite);
  return issued;
}

nlohmann::ordered_json UserSessionIssued::toJson() const {
  nlohmann::ordered_json invitePart;  // null when absent, then dropped
  if (invite)
    invitePart = invite->toJson();
  return jsonBody({{"user", user.toJson()},
                   {"session", session.toJson()},
                   {"is_new_user", isNewUser},
                   {"invite", invitePart}});
}

}  // namespace orvane
