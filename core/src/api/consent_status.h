#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace orvane {

// One consent of the user as the service records it.
struct ConsentStatus {
  QString scope;  // "content_collection" or "diagnostics_metrics"
  bool granted = false;
  std::optional<QString> policyVersion;
  std::optional<QString> source;
  std::optional<QString> occurredAt;  // kept as received

  static ConsentStatus fromJson(const nlohmann::json& object);
  // Absent values left out.
  nlohmann::ordered_json toJson() const;

  bool operator==(const ConsentStatus&) const = default;
};

}  // namespace orvane
