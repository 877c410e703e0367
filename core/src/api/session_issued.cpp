/*
 * Reads and writes the tokens of a session under the same five keys. All of them are required when
 * reading. toJson puts both tokens into its result in plain text, so that JSON needs the same care
 * as the struct, and its expiry times lose any fraction of a second.
 */
#include "core/src/api/session_issued.h"

#include "core/src/api/json_map_reader.h"
#include "core/src/api/rfc3339.h"
#include "core/src/util/json_qt.h"

namespace orvane {

SessionIssued SessionIssued::fromJson(const nlohmann::json& object) {
  const JsonMapReader r(object);
  SessionIssued session;
  session.sessionId = r.requireString("session_id");
  session.accessToken = r.requireString("access_token");
  session.accessExpiresAt = r.requireDate("access_expires_at");
  session.refreshToken = r.requireString("refresh_token");
  session.refreshExpiresAt = r.requireDate("refresh_expires_at");
  return session;
}

nlohmann::ordered_json SessionIssued::toJson() const {
  return {{"session_id", sessionId},
          {"access_token", accessToken},
          {"access_expires_at", formatRfc3339(accessExpiresAt)},
          {"refresh_token", refreshToken},
          {"refresh_expires_at", formatRfc3339(refreshExpiresAt)}};
}

}  // namespace orvane
