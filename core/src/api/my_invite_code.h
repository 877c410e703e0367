#pragma once

#include <QString>
#include <nlohmann/json.hpp>

namespace orvane {

// The signed-in user's own invite code.
struct MyInviteCode {
  QString code;

  static MyInviteCode fromJson(const nlohmann::json& object);
  nlohmann::ordered_json toJson() const;

  bool operator==(const MyInviteCode&) const = default;
};

}  // namespace orvane
