/*
 * Turns a request into JSON and back. The same six keys form the body sent to the service and the
 * "request" member of a stored answer, so a change to the keys affects both.
 */
#include "core/src/agent/agent_request.h"

#include "core/src/agent/agent_time.h"
#include "core/src/api/json_map_reader.h"
#include "core/src/util/json_qt.h"

namespace orvane {

nlohmann::ordered_json AgentRequest::toJson() const {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["client_request_id"] = clientRequestId;
  out["transcript"] = transcript;
  out["reference_time"] = formatAgentTime(referenceTime);
  out["time_zone"] = timeZone;
  out["utc_offset_minutes"] = utcOffsetMinutes;
  out["locale"] = locale;
  return out;
}

AgentRequest AgentRequest::fromJson(const nlohmann::json& object) {
  const JsonMapReader reader(object);
  // The key is looked up first because operator[] on a const JSON object has undefined behavior
  // for a missing key.
  const nlohmann::json* offset = object.is_object() && object.contains("utc_offset_minutes")
                                     ? &object["utc_offset_minutes"]
                                     : nullptr;
  // An integer strictly: 3.0 is not accepted here.
  if (!offset || !offset->is_number_integer())
    throw JsonFieldException(QStringLiteral("缺少字段 utc_offset_minutes"));
  // Braced initializers run left to right, so the first bad member in field order decides which
  // exception is thrown.
  return AgentRequest{
      reader.requireString("client_request_id"),
      reader.requireString("transcript"),
      parseAgentTime(reader.requireString("reference_time")),
      reader.requireString("time_zone"),
      offset->get<qint64>(),
      reader.requireString("locale"),
  };
}

}  // namespace orvane
