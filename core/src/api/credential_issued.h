#pragma once

#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>

namespace orvane {

// The device credential issued at registration. `token` is a secret: never log it.
struct CredentialIssued {
  QString credentialId;
  QString token;
  std::optional<QString> expiresAt;  // kept as received
  QStringList scopes;                // empty when absent

  static CredentialIssued fromJson(const nlohmann::json& object);
  // Absent values left out.
  nlohmann::ordered_json toJson() const;

  bool operator==(const CredentialIssued&) const = default;
};

}  // namespace orvane
