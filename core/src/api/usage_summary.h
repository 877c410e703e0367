#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace orvane {

// What a provider call cost: who served it and the billed units.
struct UsageSummary {
  QString provider;
  QString model;
  QString operation;
  QString billedUnitType;
  qint64 billedUnits = 0;
  std::optional<qint64> durationMs;

  static UsageSummary fromJson(const nlohmann::json& object);
  // Absent values left out.
  nlohmann::ordered_json toJson() const;

  bool operator==(const UsageSummary&) const = default;
};

}  // namespace orvane
