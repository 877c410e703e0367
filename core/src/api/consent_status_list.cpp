/*
 * Reads and writes the "items" array by handing each element to ConsentStatus, and finds a consent
 * by its scope.
 */
#include "core/src/api/consent_status_list.h"

#include "core/src/api/json_map_reader.h"

namespace orvane {

std::optional<ConsentStatus> ConsentStatusList::forScope(const QString& scope) const {
  for (const ConsentStatus& item : items) {
    if (item.scope == scope)
      return item;
  }
  // Nothing means that no consent is recorded for the scope, which differs from an item whose
  // granted is false.
  return std::nullopt;
}

ConsentStatusList ConsentStatusList::fromJson(const nlohmann::json& object) {
  ConsentStatusList list;
  if (auto items = JsonMapReader(object).optionalList("items", &ConsentStatus::fromJson))
    list.items = QList<ConsentStatus>(items->begin(), items->end());
  return list;
}

nlohmann::ordered_json ConsentStatusList::toJson() const {
  auto array = nlohmann::ordered_json::array();
  for (const ConsentStatus& item : items)
    array.push_back(item.toJson());
  // With no consents this still writes "items", as an empty array.
  return {{"items", array}};
}

}  // namespace orvane
