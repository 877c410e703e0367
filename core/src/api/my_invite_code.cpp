/*
 * Maps an invite code to and from a JSON object with a single member.
 */
#include "core/src/api/my_invite_code.h"

#include "core/src/api/json_map_reader.h"
#include "core/src/util/json_qt.h"

namespace orvane {

MyInviteCode MyInviteCode::fromJson(const nlohmann::json& object) {
  return {JsonMapReader(object).requireString("code")};
}

nlohmann::ordered_json MyInviteCode::toJson() const {
  // Both pairs of braces are needed: with one, the result would be an array of two strings.
  return {{"code", code}};
}

}  // namespace orvane
