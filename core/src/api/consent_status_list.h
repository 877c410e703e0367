#pragma once

#include <QList>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/src/api/consent_status.h"

namespace orvane {

// The user's consents; empty when the answer has no "items".
struct ConsentStatusList {
  QList<ConsentStatus> items;

  // The first item of that scope.
  std::optional<ConsentStatus> forScope(const QString& scope) const;

  static ConsentStatusList fromJson(const nlohmann::json& object);
  nlohmann::ordered_json toJson() const;

  bool operator==(const ConsentStatusList&) const = default;
};

}  // namespace orvane
