/*
 * Reads the answer of a polish call and writes it back under the same keys. Absent texts become
 * empty strings and an absent "replayed" becomes false, so toJson writes these members even when
 * the answer lacked them.
 */
#include "core/src/api/polish_result.h"

#include "core/src/api/json_body.h"
#include "core/src/api/json_map_reader.h"
#include "core/src/util/json_qt.h"

namespace orvane {

PolishResult PolishResult::fromJson(const nlohmann::json& object) {
  const JsonMapReader r(object);
  PolishResult result;
  result.clientRequestId = r.optionalString("client_request_id").value_or(QString());
  result.polishedText = r.optionalString("polished_text").value_or(QString());
  result.sceneId = r.optionalString("scene_id");
  result.replayed = r.optionalBool("replayed").value_or(false);
  // The pointer is only borrowed, so the object is copied into the result.
  if (const nlohmann::json* usage = r.optionalObject("usage"))
    result.usage = *usage;
  return result;
}

// `usage` is held as plain nlohmann::json, which sorts its keys, so they come out in alphabetical
// order.
nlohmann::ordered_json PolishResult::toJson() const {
  return jsonBody({
      {"client_request_id", clientRequestId},
      {"polished_text", polishedText},
      {"scene_id", sceneId},
      {"replayed", replayed},
      {"usage", usage ? nlohmann::ordered_json(*usage) : nullptr},
  });
}

}  // namespace orvane
