#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace orvane {

// Whether an invite code may be used, and why not.
struct InviteValidateResult {
  bool valid = false;
  std::optional<QString> reason;

  static InviteValidateResult fromJson(const nlohmann::json& object);
  // Absent values left out.
  nlohmann::ordered_json toJson() const;

  bool operator==(const InviteValidateResult&) const = default;
};

}  // namespace orvane
