#pragma once

#include <nlohmann/json.hpp>

namespace orvane {

// The JSON object of a request record: the members of `map` in their order, without those whose
// value is null (false, 0, "" and [] stay). Request bodies are nlohmann::ordered_json so that
// members go out in the order the record lists them. With core/src/util/json_qt.h an absent
// std::optional member becomes null and is dropped here:
//   return jsonBody({{"client_request_id", id}, {"note", optionalNote}});
// A `map` that is not an object is returned as it is.
nlohmann::ordered_json jsonBody(nlohmann::ordered_json map);

}  // namespace orvane
