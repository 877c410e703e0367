/*
 * Converts the result between JSON and its struct; formatRfc3339 writes whole seconds, so a time
 * with a fraction does not survive the round trip unchanged.
 */
#include "core/src/api/reauthentication_result.h"

#include "core/src/api/json_map_reader.h"
#include "core/src/api/rfc3339.h"
#include "core/src/util/json_qt.h"

namespace orvane {

ReauthenticationResult ReauthenticationResult::fromJson(const nlohmann::json& object) {
  return {JsonMapReader(object).requireDate("reauthenticated_at")};
}

nlohmann::ordered_json ReauthenticationResult::toJson() const {
  return {{"reauthenticated_at", formatRfc3339(reauthenticatedAt)}};
}

}  // namespace orvane
