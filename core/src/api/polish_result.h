#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace orvane {

// The answer of a polish call. A present member of another JSON type fails the read.
struct PolishResult {
  QString clientRequestId;  // empty when absent
  QString polishedText;     // empty when absent
  std::optional<QString> sceneId;
  bool replayed = false;
  std::optional<nlohmann::json> usage;  // an object

  static PolishResult fromJson(const nlohmann::json& object);
  // In the same order; "scene_id" and "usage" only when present.
  nlohmann::ordered_json toJson() const;

  bool operator==(const PolishResult&) const = default;
};

}  // namespace orvane
