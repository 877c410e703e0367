/*
 * Reads the answer to a created content item.
 */
#include "core/src/api/content_item_accepted.h"

#include "core/src/api/json_map_reader.h"

namespace orvane {

ContentItemAccepted ContentItemAccepted::fromJson(const nlohmann::json& object) {
  const JsonMapReader r(object);
  // The values fill the members by position; swapping the first two would still compile.
  return {r.requireString("content_item_id"), r.requireString("state"),
          r.optionalString("accepted_at")};
}

}  // namespace orvane
