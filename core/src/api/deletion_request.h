#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace orvane {

// The service's record of an account deletion request.
struct DeletionRequest {
  QString deletionRequestId;
  QString scope = QStringLiteral("account");  // when absent
  QString state;
  std::optional<QString> requestedAt;  // kept as received
  std::optional<QString> completedAt;  // kept as received
  std::optional<QString> failureCode;

  static DeletionRequest fromJson(const nlohmann::json& object);
  // Absent values left out.
  nlohmann::ordered_json toJson() const;

  bool operator==(const DeletionRequest&) const = default;
};

}  // namespace orvane
