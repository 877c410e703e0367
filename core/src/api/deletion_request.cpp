/*
 * Maps an account deletion request between the service's JSON and a struct. The times stay plain
 * text in both directions, so their format is never changed.
 */
#include "core/src/api/deletion_request.h"

#include "core/src/api/json_body.h"
#include "core/src/api/json_map_reader.h"
#include "core/src/util/json_qt.h"

namespace orvane {

DeletionRequest DeletionRequest::fromJson(const nlohmann::json& object) {
  const JsonMapReader r(object);
  DeletionRequest request;
  request.deletionRequestId = r.requireString("deletion_request_id");
  // A missing scope reads as "account", and toJson then writes it out: the result can hold a key
  // that the answer lacked. The struct's default has the same text.
  request.scope = r.optionalString("scope").value_or(QStringLiteral("account"));
  request.state = r.requireString("state");
  request.requestedAt = r.optionalString("requested_at");
  request.completedAt = r.optionalString("completed_at");
  request.failureCode = r.optionalString("failure_code");
  return request;
}

nlohmann::ordered_json DeletionRequest::toJson() const {
  return jsonBody({
      {"deletion_request_id", deletionRequestId},
      {"scope", scope},
      {"state", state},
      {"requested_at", requestedAt},
      {"completed_at", completedAt},
      {"failure_code", failureCode},
  });
}

}  // namespace orvane
