/*
 * Converts the validation answer from and to JSON: reading throws unless "valid" is a boolean,
 * while "reason" may be missing or null.
 */
#include "core/src/api/invite_validate_result.h"

#include "core/src/api/json_body.h"
#include "core/src/api/json_map_reader.h"
#include "core/src/util/json_qt.h"

namespace orvane {

InviteValidateResult InviteValidateResult::fromJson(const nlohmann::json& object) {
  const JsonMapReader r(object);
  return {r.requireBool("valid"), r.optionalString("reason")};
}

nlohmann::ordered_json InviteValidateResult::toJson() const {
  return jsonBody({{"valid", valid}, {"reason", reason}});
}

}  // namespace orvane
