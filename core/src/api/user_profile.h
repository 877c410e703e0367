#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace orvane {

// The signed-in user as the service describes it.
struct UserProfile {
  QString userId;
  QString phone;  // may be empty
  std::optional<QString> email;
  bool googleLinked = false;
  std::optional<QString> displayName;
  QString state;
  std::optional<QString> policyVersion;
  std::optional<QString> activatedAt;  // kept as received
  std::optional<QString> avatarEtag;
  std::optional<QString> avatarUpdatedAt;  // kept as received

  // The phone number when not empty, else the e-mail address when present (even empty), else
  // the user id.
  QString identityLabel() const;
  bool hasAvatar() const { return avatarEtag && !avatarEtag->isEmpty(); }

  static UserProfile fromJson(const nlohmann::json& object);
  // Absent values left out.
  nlohmann::ordered_json toJson() const;

  bool operator==(const UserProfile&) const = default;
};

}  // namespace orvane
