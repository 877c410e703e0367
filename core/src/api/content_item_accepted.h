#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace orvane {

// The service's answer to a created content item.
struct ContentItemAccepted {
  QString contentItemId;
  QString state;
  std::optional<QString> acceptedAt;

  static ContentItemAccepted fromJson(const nlohmann::json& object);

  bool operator==(const ContentItemAccepted&) const = default;
};

}  // namespace orvane
