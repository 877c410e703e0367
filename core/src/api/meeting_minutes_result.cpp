/*
 * Reads the answer through JsonMapReader, giving empty texts and an empty list for absent members,
 * while a mistyped one throws.
 */
#include "core/src/api/meeting_minutes_result.h"

#include "core/src/api/json_map_reader.h"

namespace orvane {

MeetingMinutesResult MeetingMinutesResult::fromJson(const nlohmann::json& object) {
  const JsonMapReader r(object);
  MeetingMinutesResult result;
  result.clientRequestId = r.optionalString("client_request_id");
  result.title = r.optionalString("title").value_or(QString());
  result.summary = r.optionalString("summary").value_or(QString());
  result.todos = r.stringList("todos");
  // The object is copied, since the pointer refers into the answer, which the result may outlive.
  if (const nlohmann::json* usage = r.optionalObject("usage"))
    result.usage = *usage;
  return result;
}

}  // namespace orvane
