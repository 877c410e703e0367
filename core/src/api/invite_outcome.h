#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace orvane {

// What became of an invite code at sign-in.
struct InviteOutcome {
  bool applied = false;
  std::optional<QString> reason;

  static InviteOutcome fromJson(const nlohmann::json& object);
  // Absent values left out.
  nlohmann::ordered_json toJson() const;
  // "InviteOutcome(<applied>, <reason>)".
  QString toString() const;

  bool operator==(const InviteOutcome&) const = default;
};

}  // namespace orvane
