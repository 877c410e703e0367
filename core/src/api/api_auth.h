#pragma once

#include <QString>
#include <optional>

namespace orvane {

// Which credential a request carries: none, the signed-in user's access token, or the device
// credential issued at device registration. Fixed per operation; no fallback between kinds.
enum class ApiAuthKind { none, access, device };

// One request's credential.
struct ApiAuth {
  ApiAuthKind kind = ApiAuthKind::none;
  std::optional<QString> token;  // absent for none

  static ApiAuth none() { return {}; }
  static ApiAuth access(QString token) { return {ApiAuthKind::access, std::move(token)}; }
  static ApiAuth device(QString token) { return {ApiAuthKind::device, std::move(token)}; }

  bool hasToken() const { return token.has_value(); }
  // "Bearer <token>" when a token is present; the kind does not change it.
  std::optional<QString> headerValue() const {
    return token ? std::optional(QStringLiteral("Bearer ") + *token) : std::nullopt;
  }

  bool operator==(const ApiAuth&) const = default;
};

}  // namespace orvane
