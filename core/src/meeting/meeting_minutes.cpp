/*
 * Serialises minutes to JSON and hashes them; the hash takes in the same four fields the defaulted
 * equality compares, so equal minutes hash alike.
 */
#include "core/src/meeting/meeting_minutes.h"

#include <QHashFunctions>

#include "core/src/util/json_qt.h"

namespace orvane {

nlohmann::ordered_json MeetingMinutes::toJson() const {
  // Starting from an explicit array makes an empty to-do list come out as [] rather than null.
  nlohmann::ordered_json todoList = nlohmann::ordered_json::array();
  for (const QString& todo : todos)
    todoList.push_back(todo);
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  // ordered_json keeps insertion order, so these assignments fix the order of the keys.
  out["title"] = title;
  out["summary"] = summary;
  out["todos"] = std::move(todoList);
  out["is_model_generated"] = isModelGenerated;
  return out;
}

size_t qHash(const MeetingMinutes& minutes, size_t seed) noexcept {
  return qHashMulti(seed, minutes.title, minutes.summary,
                    qHashRange(minutes.todos.cbegin(), minutes.todos.cend()),
                    minutes.isModelGenerated);
}

}  // namespace orvane
