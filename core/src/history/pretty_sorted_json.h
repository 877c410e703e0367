#pragma once

#include <QString>
#include <QStringView>
#include <nlohmann/json.hpp>
#include <string>

namespace orvane {

// The deterministic text form of the local documents (history, vocabulary, diagnostics): the
// same value always gives the same bytes. Two-space indent per depth; every non-empty list and
// map opens its line, puts each element on a line of its own and closes on a line at its
// parent's indent; "[]" and "{}" stay inline; map members are "key" : value, with keys sorted by
// UTF-16 code units; numbers as formatJsonNumber, strings as encodeJsonString. No trailing line
// break. Example, a list holding {"b": 1, "a": [], "c": {"x": "y"}}:
//   [
//     {
//       "a" : [],
//       "b" : 1,
//       "c" : {
//         "x" : "y"
//       }
//     }
//   ]
// Returns the document as UTF-8. A binary or discarded value throws InvalidArgumentException
// "unsupported JSON value: <type>".
std::string encodePrettySortedJson(const nlohmann::json& value);

// One quoted JSON string: \b \t \n \f \r, \" and \\ escaped, every other code unit below 0x20 as
// \u00xx (lower-case hex); everything else, "/", DEL and non-ASCII included, as it is.
QString encodeJsonString(QStringView text);

}  // namespace orvane
