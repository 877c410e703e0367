/*
 * Writes the members in a fixed order; the two edit values are handed on as optionals, so jsonBody
 * can tell unset from zero or empty.
 */
#include "core/src/api/new_content_text_request.h"

#include "core/src/api/json_body.h"
#include "core/src/util/json_qt.h"

namespace orvane {

nlohmann::ordered_json NewContentTextRequest::toJson() const {
  return jsonBody({
      {"kind", kind},
      {"revision", revision},
      {"ciphertext", ciphertext},
      {"char_count", charCount},
      {"edit_latency_ms", editLatencyMs},
      {"edit_source", editSource},
  });
}

}  // namespace orvane
