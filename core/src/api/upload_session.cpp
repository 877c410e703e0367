/*
 * Turns the answer to an announced upload into a session, requiring only the file id and state, so
 * an answer without a transfer address still parses.
 */
#include "core/src/api/upload_session.h"

#include "core/src/api/json_map_reader.h"

namespace orvane {

UploadSession UploadSession::fromJson(const nlohmann::json& object) {
  const JsonMapReader r(object);
  UploadSession session;
  session.fileId = r.requireString("file_id");
  session.state = r.requireString("state");
  session.uploadMode = r.optionalString("upload_mode").value_or(QString());
  session.proxyUrl = r.optionalString("proxy_url");
  // An absent object leaves presignedPut empty.
  if (const nlohmann::json* put = r.optionalObject("presigned_put"))
    session.presignedPut = PresignedPut::fromJson(*put);
  session.expiresAt = r.optionalString("expires_at");
  return session;
}

}  // namespace orvane
